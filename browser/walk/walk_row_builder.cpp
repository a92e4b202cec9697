/*
 * Builds one WalkRow from a walk binding: the reader gives the names, access and value text from
 * facts it keeps per object, and otherwise each fact is looked up on its own; the strings are then
 * turned into QString for the GUI thread.
 */
#include "browser/walk/walk_row_builder.h"

#include <string>

#include "browser/walk/walk_missing.h"
#include "browser/walk/walk_names.h"
#include "snmp/render/agent_text.h"

WalkRow WalkRowBuilder::Build(const AsnObjectIdentifier& oid, QString oidText, const AsnAny& value) {
  std::string fullName;
  std::string shortName;
  std::string access;
  std::string missing;
  bool instanceDecoded = false;
  ReadableValue shown;
  {
    // Names, access and value text of the row: one question to the
    // library (part of the batch's), which checks the database's currency
    // once for all of them.
    MibQuestion question;
    ReadableVariableReader::Texts texts;
    if (reader_.Read(oid, value, &texts)) {
      fullName = std::move(texts.fullName);
      shortName = std::move(texts.shortName);
      instanceDecoded = texts.decodedInstance;
      access = WalkAccessText(true, texts.access);
      shown = std::move(texts.value);
      // The missing-object test runs once per batch and again only when the row's column changes;
      // for example, ten rows of one column in a batch cost one MissingObjectsBelow call.
      if (!missingChecked_ || missingColumn_ != texts.column) {
        missingBelow_ = MissingObjectsBelow(oid.ids, uint32_t(texts.nodeCount));
        missingColumn_ = texts.column;
        missingChecked_ = true;
      }
      if (missingBelow_) missing = MissingObjectText(oid.ids, oid.idLength);
    } else {
      // When the reader fails, the row's missing-object text is always computed, since no kept
      // test applies.
      WalkNameFacts names = LookUpWalkNames(oid.ids, oid.idLength);
      ReadableNames decoded;
      instanceDecoded = ReadableInstanceNames(oid.ids, oid.idLength, &decoded);
      fullName = instanceDecoded ? std::move(decoded.fullName) : std::move(names.fullName);
      shortName = instanceDecoded ? std::move(decoded.shortName) : std::move(names.shortName);
      access = std::move(names.access);
      shown = ReadableSnmpValue(oid, value);
      missing = MissingObjectText(oid.ids, oid.idLength);
    }
  }
  WalkRow row;
  row.oidText = std::move(oidText);
  row.type = value.asnType;
  row.fullName = QString::fromStdString(fullName);
  row.shortName = QString::fromStdString(shortName);
  row.decodedInstance = instanceDecoded;
  row.value = AgentTextToQString(shown.text);
  // UTF-8 validity is judged on the raw agent text, before it is converted.
  row.valueUtf8 = IsValidUtf8(shown.text);
  row.valueTip = QString::fromStdString(shown.tip);
  row.access = QString::fromStdString(access);
  row.missingName = QString::fromStdString(missing);
  return row;
}
