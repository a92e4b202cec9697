// The Graph page's arithmetic and texts, and the chart with its settings
// file, without an agent.
#include <gtest/gtest.h>

#include <QFile>
#include <QChart>
#include <QFontMetrics>
#include <QTest>
#include <QValueAxis>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "monitor/chart/chart_fx.h"
#include "monitor/chart/chart_template.h"
#include "monitor/chart/chart_window.h"
#include "monitor/graph/point_text.h"
#include "mibdb/db/mib.h"
#include "monitor/poll/point_sampler.h"

namespace {

// The instance is the number before " - " in an interface cell, and a blank is not needed before
// the dash ("7-tight" gives "7"); a cell with no leading digits ("None", empty, "- nameless")
// gives "0".
TEST(MonitorTextTest, InstanceOfTheInterfaceCell) {
  const struct {
    const char* cell;
    const char* instance;
  } cases[] = {
      {"2 - eth0", "2"},          {"10 - Intel(R) PRO-1000", "10"}, {"None", "0"}, {"", "0"},
      {"- nameless", "0"},        {"7-tight", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(PointInstance(c.cell), c.instance) << c.cell;
}

// The legend is "{host} variable.instance", with the address standing in for an empty host name;
// the instance is read as PointInstance reads it, so "2 - eth1" adds ".2" and "None" adds ".0",
// which is why snmpInPkts.0 shows as "snmpInPkts.0.0".
TEST(MonitorTextTest, LegendNamesHostVariableAndInstance) {
  EXPECT_EQ(PointLegend("gw1", "10.1.1.1", "Utilization", "2 - eth1"), "{gw1} Utilization.2");
  EXPECT_EQ(PointLegend("", "10.1.1.1", "snmpInPkts.0", "None"), "{10.1.1.1} snmpInPkts.0.0");
}

// Short keeps what follows the second-to-last dot (".a.b" gives "a.b"), and a name with fewer dots
// is kept as it is. Concise starts at the tree's top item text ("mib-2" here) and falls back to
// the full name when that text is absent.
TEST(MonitorTextTest, NameStyles) {
  const std::string full = ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets.3";
  const struct {
    std::string name;
    int style;
    std::string top;
    std::string shown;
  } cases[] = {
      {full, kNameShort, "Root", "ifInOctets.3"},
      {full, kNameLong, "Root", full},
      {full, kNameConcise, "mib-2", "mib-2.interfaces.ifTable.ifEntry.ifInOctets.3"},
      {full, kNameConcise, "Root", full},  // the top item's text does not occur
      {"sysDescr", kNameShort, "Root", "sysDescr"},
      {".sysDescr", kNameShort, "Root", ".sysDescr"},  // fewer than two dots
      {".a.b", kNameShort, "Root", "a.b"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameInStyle(c.name, c.style, c.top), c.shown) << c.name << " " << c.style;
}

TEST(MonitorTextTest, TimeLabelHasTwoDigitFieldsAndATrailingBlank) {
  std::tm t{};
  t.tm_hour = 7;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(TimeLabel(t), QStringLiteral("07:05:09 "));
}

// The trailing "\n\n" adds no empty entry, and an empty text gives an empty list.
TEST(MonitorTextTest, InterfaceEntriesSkipEmptyLines) {
  EXPECT_EQ(InterfaceEntries("1 - lo\n2 - eth0\n\n"), (QStringList{"1 - lo", "2 - eth0"}));
  EXPECT_TRUE(InterfaceEntries("").isEmpty());
}

// Readings of a plain variable one after another, and what each plots: a
// value, or a gap and why.
TEST(MonitorSampleTest, PlainVariableReadings) {
  struct Step {
    const char* text;                 // nullptr: the read failed
    std::optional<uint32_t> upTime;   // sysUpTime.0 read with it
    std::optional<double> plotted;    // none: a gap
    PointGap gap = PointGap::None;
  };
  using K = VariableKind;
  using G = PointGap;
  const std::nullopt_t none = std::nullopt;
  // A priming reading plots nothing and reports FirstReading; firstOf copies it and fills in the
  // text and the optional sysUpTime.
  const Step first = {nullptr, none, none, G::FirstReading};
  auto firstOf = [&](const char* text, std::optional<uint32_t> upTime = std::nullopt) {
    Step s = first;
    s.text = text;
    s.upTime = upTime;
    return s;
  };
  // Worked counters: 4294967290 then 5 wraps to (2^32 - 4294967290) + 5 = 11. From 100, two failed
  // reads and then 190 spread 90 over three periods, giving 30. With sysUpTime, 5100 at 103000
  // then 40 at 300 is a restart, and 90 at 3300 counts 50 from 40. A sysUpTime falling from
  // 4294967000 to 500 is taken as its wrap, so 10 to 20 plots 10. Counter64: 2^64 -
  // 18446744073709551610 = 6, plus 5 gives 11.
  const struct {
    const char* name;
    VariableKind kind;
    std::vector<Step> steps;
  } cases[] = {
      // The first reading (the priming one at Start) has nothing to count from.
      {"counter wraps modulo 2^32", K::Counter32, {firstOf("4294967290"), {"5", none, 11}, {"105", none, 100}}},
      {"a failed read is a gap; the next increase is spread over the periods since the last reading",
       K::Counter32,
       {firstOf("100"), {nullptr, none, none, G::NoReading}, {nullptr, none, none, G::NoReading}, {"190", none, 30}}},
      {"counter ignores an error text", K::Counter32,
       {firstOf("100"), {"NOT SUPPORTED", none, none, G::NoReading}, {"102", none, 1}}},
      {"agent restart: sysUpTime and the counter go back", K::Counter32,
       {firstOf("5000", 100000), {"5100", 103000, 100}, {"40", 300, none, G::Restart}, {"90", 3300, 50}}},
      {"agent restart: sysUpTime goes back though the counter went up", K::Counter32,
       {firstOf("100", 9000), {"150", 100, none, G::Restart}, {"160", 3100, 10}}},
      {"agent restart without sysUpTime: back by more than a wrap explains", K::Counter32,
       {firstOf("5000"), {"40", none, none, G::Restart}, {"90", none, 50}}},
      {"sysUpTime wraps after 497 days: no restart", K::Counter32,
       {firstOf("10", 4294967000u), {"20", 500, 10}}},
      {"Counter64 beyond 32 bits", K::Counter64,
       {firstOf("10000000000"), {"10000000500", none, 500}, {nullptr, none, none, G::NoReading}}},
      {"Counter64 wraps modulo 2^64", K::Counter64, {firstOf("18446744073709551610"), {"5", none, 11}}},
      {"Counter64 back by more than a wrap explains", K::Counter64,
       {firstOf("1000000"), {"3", none, none, G::Restart}, {"10", none, 7}}},
      {"Counter64 ignores a negative text", K::Counter64,
       {firstOf("7"), {"-1", none, none, G::NoReading}, {"9", none, 1}}},
      {"integer plots raw values", K::Signed,
       {{"7", none, 7}, {"9", none, 9}, {"-5", none, -5}, {nullptr, none, none, G::NoReading}, {"4", none, 4}}},
      {"unsigned plots raw values", K::Unsigned, {{"4294967295", none, 4294967295.0}, {"3", none, 3}}},
      {"a label is not a number", K::Signed,
       {{"12", none, 12}, {"up (1)", none, none, G::NoReading}, {"", none, none, G::NoReading}}},
      {"out of range is not a reading", K::Unsigned, {{"8", none, 8}, {"99999999999", none, none, G::NoReading}}},
  };
  // Each case gets a fresh sample and history. Within a case both carry over between steps, so a
  // step counts from the last good reading before it.
  for (const auto& c : cases) {
    CMibData sample;
    CCounterHistory history;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const PlottedReading plotted = TakeVariableReading(sample, history, {step.text, step.upTime}, c.kind);
      EXPECT_EQ(plotted.value, step.plotted) << c.name << ", step " << i;
      EXPECT_EQ(plotted.gap, step.gap) << c.name << ", step " << i;
    }
  }
}

// Both the Counter and the Counter32 syntax map to the 32-bit counter kind, so both get its wrap
// arithmetic.
TEST(MonitorSampleTest, KindsBySyntax) {
  EXPECT_EQ(VariableKindOf(MIB_KIND_INTEGER), VariableKind::Signed);
  EXPECT_EQ(VariableKindOf(MIB_KIND_INTEGER32), VariableKind::Signed);
  EXPECT_EQ(VariableKindOf(MIB_KIND_UINTEGER32), VariableKind::Unsigned);
  EXPECT_EQ(VariableKindOf(MIB_KIND_COUNTER), VariableKind::Counter32);
  EXPECT_EQ(VariableKindOf(MIB_KIND_COUNTER32), VariableKind::Counter32);
  EXPECT_EQ(VariableKindOf(MIB_KIND_COUNTER64), VariableKind::Counter64);
}

// Only the two metric names of the drop-down are matched, regardless of case; any other text, a
// variable name included, is a plain Variable.
TEST(MonitorSampleTest, MetricNamesIgnoreCase) {
  EXPECT_EQ(MetricOf("Utilization"), PointMetric::Utilization);
  EXPECT_EQ(MetricOf("error RATIO"), PointMetric::ErrorRatio);
  EXPECT_EQ(MetricOf("ifInOctets.1"), PointMetric::Variable);
}

// With 10000 points, scrolling on and 60 shown, the window is 10000 - 60 = 9940 through 9999.
// Without scrolling it starts at 0. With fewer points than the window it also starts at 0, and an
// empty chart gives 0 as its last index.
TEST(ChartWindowTest, ScrollingShowsTheNewestPoints) {
  EXPECT_EQ(ChartWindowOf(10000, true, 60).first, 9940);
  EXPECT_EQ(ChartWindowOf(10000, true, 60).last, 9999);
  EXPECT_EQ(ChartWindowOf(10000, false, 60).first, 0);
  EXPECT_EQ(ChartWindowOf(30, true, 60).first, 0);
  EXPECT_EQ(ChartWindowOf(0, true, 60).last, 0);
}

// Reducing 10000 values into 300 buckets must give at most 602 points, still hold the lone 500 and
// -20 outliers, keep x strictly rising and end at the newest index. A 10-point window is returned
// whole.
TEST(ChartWindowTest, ReductionKeepsEveryPeakAndTheNewestPoint) {
  std::vector<double> values(10000, 1.0);
  values[1234] = 500;
  values[8765] = -20;
  const QList<QPointF> points = ChartPointsOf(values, {0, 9999}, 300);
  EXPECT_LE(points.size(), 602);
  double high = 0;
  double low = 0;
  for (const QPointF& p : points) {
    high = std::max(high, p.y());
    low = std::min(low, p.y());
  }
  EXPECT_EQ(high, 500);
  EXPECT_EQ(low, -20);
  EXPECT_EQ(points.last().x(), 9999);
  for (int i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1].x(), points[i].x());
  EXPECT_EQ(ChartPointsOf(values, {9990, 9999}, 300).size(), 10);
}

// Write followed by Read must give back an equal template, with missing set false because the file
// exists. Reading an absent file fails and sets missing true.
TEST(ChartTemplateTest, SettingsSurviveTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("UserDef.cht"));
  CChartTemplate t;
  t.background = QColor(0x10, 0x20, 0x30);
  t.plotArea = QColor(0xfe, 0xdc, 0xba);
  t.grid = false;
  t.legend = CChartTemplate::LegendPosition::Right;
  t.lineWidth = 3;
  t.scrollPoints = 120;
  t.seriesColors[2] = QColor(0xaa, 0xbb, 0xcc);
  t.seriesColors[7] = QColor(1, 2, 3);
  ASSERT_TRUE(t.Write(path, nullptr));
  bool missing = true;
  QString error;
  auto back = CChartTemplate::Read(path, &missing, &error);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_FALSE(missing);
  EXPECT_EQ(*back, t);

  ASSERT_FALSE(CChartTemplate::Read(dir.filePath(QStringLiteral("none.cht")), &missing, &error));
  EXPECT_TRUE(missing);
}

// Any bad line refuses the whole text and fills the error. The header must be "oidscope-chart 1";
// line-width 0 and 99, scroll-points 4, colours without six hex digits, series outside 0..7, a
// series with no colour, unknown keys and extra words are all refused.
TEST(ChartTemplateTest, DamagedTextsAreRefusedWhole) {
  const char* const damaged[] = {
      "",                                            // no header
      "grid on\n",                                   // header missing
      "oidscope-chart 2\n",                          // unknown version
      "oidscope-chart 1\ngrid maybe\n",
      "oidscope-chart 1\nlegend middle\n",
      "oidscope-chart 1\nline-width 0\n",
      "oidscope-chart 1\nline-width 99\n",
      "oidscope-chart 1\nscroll-points 4\n",
      "oidscope-chart 1\nbackground #12345\n",
      "oidscope-chart 1\nbackground red\n",
      "oidscope-chart 1\nseries 8 #000000\n",
      "oidscope-chart 1\nseries -1 #000000\n",
      "oidscope-chart 1\nseries 1\n",
      "oidscope-chart 1\ncolour #000000\n",
      "oidscope-chart 1\ngrid on off\n",
  };
  for (const char* text : damaged) {
    QString error;
    EXPECT_FALSE(CChartTemplate::FromText(QString::fromLatin1(text), &error)) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
  }
  // Comments, blank lines, surrounding blanks and tabs, and a CRLF ending are all tolerated around
  // a valid line.
  auto ok = CChartTemplate::FromText(QStringLiteral("# comment\n\n  oidscope-chart 1\r\n\tgrid   off \n"));
  ASSERT_TRUE(ok);
  EXPECT_FALSE(ok->grid);
}

// The first file is 27 bytes: the 25 characters of the two lines plus a NUL and 0x01. The second
// is longer than kMaxFileBytes even though its extra bytes would read as a comment. Both are
// refused with an error, and missing stays false because the files exist.
TEST(ChartTemplateTest, BinaryOrHugeFilesAreDamaged) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("UserDef.cht"));
  const QByteArray contents[] = {
      QByteArray("oidscope-chart 1\ngrid on\n\0\x01", 27),
      QByteArray("oidscope-chart 1\n") + QByteArray(CChartTemplate::kMaxFileBytes, '#'),
  };
  for (const QByteArray& bytes : contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    bool missing = true;
    QString error;
    EXPECT_FALSE(CChartTemplate::Read(path, &missing, &error));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(error.isEmpty());
  }
}

// The transfers the page makes: replace, append, values per series.
TEST(ChartFxTest, TransfersReplaceAndAppend) {
  // ChartOpenData(mode, series, points) gives 1 when a transfer opens and 0 when one is already
  // open or a size is refused. ChartSelectSeries and ChartSetValue(point, value) write only inside
  // the open transfer, values never written read 0, and closing with kCloseValues applies the
  // transfer.
  CChartFX chart;
  chart.resize(600, 300);
  ASSERT_EQ(chart.ChartOpenData(CChartFX::kReplace, 3, 2), 1);
  EXPECT_EQ(chart.ChartOpenData(CChartFX::kReplace, 3, 2), 0);  // one at a time
  chart.ChartSelectSeries(1);
  chart.ChartSetValue(1, 7.5);
  chart.ChartSetValue(2, 99);  // beyond the transfer: ignored
  EXPECT_TRUE(chart.ChartCloseData(CChartFX::kCloseValues));
  EXPECT_FALSE(chart.ChartCloseData(CChartFX::kCloseTick));  // nothing open: only redraws
  EXPECT_EQ(chart.SeriesCount(), 3);
  EXPECT_EQ(chart.PointCount(), 2);
  EXPECT_EQ(chart.Value(1, 1), 7.5);

  // A label set for index 2 while only two points exist is kept and shows once the appended point
  // takes that index.
  chart.ChartSetPointLabel(2, QStringLiteral("12:00:00 "));  // labelled before it is added
  ASSERT_EQ(chart.ChartOpenData(CChartFX::kAppend, 3, 1), 1);
  chart.ChartSelectSeries(2);
  // In append mode index 0 is the first new point, here chart point 2, so series 2 reads 42 there
  // while series 0 keeps 0.
  chart.ChartSetValue(0, 42);  // counts from the first added point
  chart.ChartCloseData(CChartFX::kCloseTick);
  EXPECT_EQ(chart.PointCount(), 3);
  EXPECT_EQ(chart.Value(2, 2), 42);
  EXPECT_EQ(chart.Value(0, 2), 0);
  EXPECT_EQ(chart.PointLabel(2), QStringLiteral("12:00:00 "));

  // Replacing with two series and one point drops the third series and the old values.
  ASSERT_EQ(chart.ChartOpenData(CChartFX::kReplace, 2, 1), 1);
  chart.ChartCloseData(CChartFX::kCloseValues);
  EXPECT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.PointCount(), 1);
  EXPECT_EQ(chart.Value(1, 0), 0);

  chart.ChartSelectSeries(0);
  chart.ChartSetValue(0, 5);  // no transfer open: nothing changes
  EXPECT_EQ(chart.Value(0, 0), 0);
  // The chart refuses more than kMaxSeries series, an append that would reach kMaxPoints, and a
  // negative point count.
  EXPECT_EQ(chart.ChartOpenData(CChartFX::kReplace, CChartFX::kMaxSeries + 1, 1), 0);
  EXPECT_EQ(chart.ChartOpenData(CChartFX::kAppend, 2, CChartFX::kMaxPoints), 0);
  EXPECT_EQ(chart.ChartOpenData(CChartFX::kReplace, 2, -1), 0);
}

// The scroll bit of property 46 limits drawing to the template's scrollPoints newest points, so
// the shown range becomes 1000 - scrollPoints through 999.
TEST(ChartFxTest, ScrollingDrawsOnlyTheNewestPoints) {
  CChartFX chart;
  chart.resize(600, 300);
  ASSERT_EQ(chart.ChartOpenData(CChartFX::kReplace, 2, 1000), 1);
  chart.ChartCloseData(CChartFX::kCloseValues);
  EXPECT_EQ(chart.ShownFirst(), 0);
  EXPECT_EQ(chart.ShownLast(), 999);
  chart.ChartSetProp46(chart.ChartGetProp46() | CChartFX::kScrollBit);
  EXPECT_EQ(chart.DrawnPointCount(0), chart.Settings().scrollPoints);
  EXPECT_EQ(chart.ShownFirst(), 1000 - chart.Settings().scrollPoints);
  EXPECT_EQ(chart.ShownLast(), 999);
}

// A maximum of 4.7e9 is taken as set while the step of 10 is kept, and a step of 0 is ignored.
TEST(ChartFxTest, ScaleKeepsAReadableStep) {
  CChartFX chart;
  chart.ChartSetScale(CChartFX::kScaleStep, 10);
  chart.ChartSetScale(CChartFX::kScaleMax, 4.7e9);
  EXPECT_EQ(chart.ScaleMax(), 4.7e9);
  EXPECT_EQ(chart.ScaleStep(), 10);
  chart.ChartSetScale(CChartFX::kScaleStep, 0);  // no step of 0
  EXPECT_EQ(chart.ScaleStep(), 10);
}

TEST(ChartFxTest, OperatorColoursStayInFrontOfTheDefaults) {
  CChartFX chart;
  // Colours arrive as 0x00BBGGRR, so 0x8000 puts 0x80 in green.
  chart.ChartSetColor(1, 0x8000);  // 0x00BBGGRR: green
  EXPECT_EQ(chart.SeriesColor(1), QColor(0, 0x80, 0));
  CChartTemplate mine;
  mine.seriesColors[1] = QColor(0x12, 0x34, 0x56);
  // Once the operator's template gives series 1 a colour, a later ChartSetColor for that series
  // does not replace it.
  chart.SetSettings(mine);
  chart.ChartSetColor(1, 0xFFFF);
  EXPECT_EQ(chart.SeriesColor(1), QColor(0x12, 0x34, 0x56));
}

}  // namespace

// Each value label gets the plot's height divided among the steps; one that
// gets less than a line of its font is drawn as "..." only. A chart of a small
// window (the Graph page in a 660-pixel-high main window) used to show every
// label so.
TEST(ChartValueAxisTest, LabelsGetALineEachAtAnyHeight) {
  // For each height the vertical axis is read after layout; steps is its span divided by its
  // interval, and each label needs a font line plus 8 pixels of plot height. At 700 pixels the 10
  // steps over 0..100 fit, so the asked interval is kept; smaller heights may widen it.
  for (const int height : {220, 300, 700}) {
    SCOPED_TRACE(height);
    CChartFX chart;
    chart.ChartSetScale(CChartFX::kScaleStep, 10);
    chart.ChartSetScale(CChartFX::kScaleMin, 0);
    chart.ChartSetScale(CChartFX::kScaleMax, 100);
    chart.resize(800, height);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QTest::qWait(50);
    auto* axis = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(axis);
    const double steps = (axis->max() - axis->min()) / axis->tickInterval();
    const double perLabel = chart.chart()->plotArea().height() / steps;
    EXPECT_GE(perLabel, QFontMetrics(axis->labelsFont()).height() + 8) << "interval " << axis->tickInterval();
    if (height == 700) { EXPECT_EQ(axis->tickInterval(), 10); }  // room enough: the step asked for
  }
}

// The axis lays out its ticks at every change of its range or step; no state
// it passes through may ask for more ticks than the plot has room for. An
// auto-adjusted maximum of 4.7e9 set while the step of 10 was still in force
// asked for 470 million and the window never came back.
TEST(ChartValueAxisTest, NoStateOfTheAxisHasMoreTicksThanFit) {
  CChartFX chart;
  chart.resize(800, 300);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  auto* axis = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
  ASSERT_TRUE(axis);
  double worst = 0;
  QString worstState;
  // The check is connected to every range, interval, anchor and type change, so it sees each
  // intermediate state, not just the final one. It records the largest tick count, or infinity
  // when adding the interval no longer changes the maximum (1e308 + 10 equals 1e308), since then
  // counting up to the top would never end.
  auto check = [&] {
    if (axis->tickType() != QValueAxis::TicksDynamic) return;
    const double ticks = (axis->max() - axis->min()) / axis->tickInterval();
    // The axis counts its ticks by adding the step until it passes the top.
    const bool moves = axis->max() + axis->tickInterval() > axis->max();
    if (ticks > worst || !moves) {
      worst = moves ? ticks : INFINITY;
      worstState = QStringLiteral("%1..%2 step %3").arg(axis->min()).arg(axis->max()).arg(axis->tickInterval());
    }
  };
  QObject::connect(axis, &QValueAxis::rangeChanged, check);
  QObject::connect(axis, &QValueAxis::tickIntervalChanged, check);
  QObject::connect(axis, &QValueAxis::tickAnchorChanged, check);
  QObject::connect(axis, &QValueAxis::tickTypeChanged, check);
  const struct {
    double min, max;
  } scales[] = {
      {0, 100}, {0, 4.7e9}, {0, 20}, {0, 1.9e19}, {0, 55}, {-1e308, 1e308}, {0, 10},
      {1e20, 1e20 + 100},  // a span below the values' precision
      {5, 5},              // no span at all
      {0, 100},
  };
  // The step is set once, and then each scale is applied minimum first. 1e20 + 100 rounds to 1e20
  // as a double, so that pair and {5, 5} have no span; the check after each scale still requires a
  // maximum above the minimum.
  chart.ChartSetScale(CChartFX::kScaleStep, 10);
  for (const auto& scale : scales) {
    SCOPED_TRACE(scale.max);
    // In the order the page sets them.
    chart.ChartSetScale(CChartFX::kScaleMin, scale.min);
    chart.ChartSetScale(CChartFX::kScaleMax, scale.max);
    QTest::qWait(20);  // laid out and drawn
    EXPECT_LE(worst, CChartFX::kMaxValueTicks) << worstState.toStdString();
    EXPECT_GT(axis->max(), axis->min());
  }
}

// A value that is not a number is a gap: the chart keeps it, and the points
// handed to the drawing keep a gap wherever one was, at any reduction.
TEST(ChartWindowTest, GapsSurviveTheReduction) {
  // kGap is kept as NaN and still counts as a drawn point, so the three values give three points.
  CChartFX chart;
  chart.resize(600, 300);
  ASSERT_EQ(chart.ChartOpenData(CChartFX::kReplace, 2, 3), 1);
  chart.ChartSelectSeries(0);
  chart.ChartSetValue(0, 4);
  chart.ChartSetValue(1, CChartFX::kGap);
  chart.ChartSetValue(2, 6);
  chart.ChartCloseData(CChartFX::kCloseValues);
  EXPECT_TRUE(std::isnan(chart.Value(0, 1)));
  EXPECT_EQ(chart.Value(0, 2), 6);
  EXPECT_EQ(chart.DrawnPointCount(0), 3);

  std::vector<double> values(10000, 1.0);
  values[1234] = CChartFX::kGap;
  values[1240] = 500;
  values[9999] = CChartFX::kGap;
  // With no reduction (0) and with 300 or 20 buckets, both gaps survive, including the one at the
  // newest index 9999, which is still the last x. The 500 six values after the first gap survives
  // as the peak.
  for (int buckets : {0, 300, 20}) {
    SCOPED_TRACE(buckets);
    const QList<QPointF> points = ChartPointsOf(values, {0, 9999}, buckets);
    int gaps = 0;
    double high = 0;
    for (int i = 0; i < points.size(); ++i) {
      if (std::isnan(points[i].y())) {
        ++gaps;
      } else {
        high = std::max(high, points[i].y());
      }
      if (i > 0) {
        EXPECT_LT(points[i - 1].x(), points[i].x());
      }
    }
    EXPECT_EQ(gaps, 2);
    EXPECT_EQ(high, 500);
    EXPECT_EQ(points.last().x(), 9999);
  }
}

// The newest point's time label stands centred on the plot's right edge; the
// chart leaves room for its right half.
TEST(ChartValueAxisTest, TheNewestTimeLabelFitsInsideTheChart) {
  // The label is centred on the plot's right edge, so half the width of "00:00:00" must fit
  // between that edge and the chart's width.
  CChartFX chart;
  chart.resize(800, 300);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  QTest::qWait(50);
  auto* axis = chart.chart()->axes(Qt::Horizontal).value(0);
  ASSERT_TRUE(axis);
  const int half = QFontMetrics(axis->labelsFont()).horizontalAdvance(QStringLiteral("00:00:00")) / 2;
  EXPECT_LE(chart.chart()->plotArea().right() + half, chart.chart()->size().width());
}
