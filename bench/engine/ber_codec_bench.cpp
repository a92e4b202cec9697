// Encoding and decoding of a response of 10 bindings (an interface row).
#include <benchmark/benchmark.h>

#include "mibdb/ber/snmp_ber.h"

namespace {

// Builds the one response every benchmark here encodes or decodes: ten bindings from a single row
// of the interfaces table, with a mix of integer, octet-string, gauge, time-ticks, counter and OID
// values.
ber::Message interfaceRow() {
  using ber::Value;
  using ber::ValueType;
  ber::Message m;
  m.community = "public";
  m.type = ber::PduType::Response;
  m.requestId = 123456789;
  // Each OID puts the column arc c under the same table prefix and ends with instance 2; for
  // example, column(10) gives 1.3.6.1.2.1.2.2.1.10.2.
  auto column = [](uint32_t c) { return ber::Oid{1, 3, 6, 1, 2, 1, 2, 2, 1, c, 2}; };
  m.bindings = {
      {column(1), Value::makeInteger(2)},
      {column(2), Value::makeOctets(ValueType::OctetString, "eth0")},
      {column(3), Value::makeInteger(6)},
      {column(4), Value::makeInteger(1500)},
      {column(5), Value::makeUnsigned(ValueType::Gauge, 1000000000)},
      {column(6), Value::makeOctets(ValueType::OctetString, std::vector<uint8_t>{0x02, 0xfc, 0, 0, 0, 1})},
      {column(9), Value::makeUnsigned(ValueType::TimeTicks, 123456)},
      {column(10), Value::makeUnsigned(ValueType::Counter, 3987654321u)},
      {column(16), Value::makeUnsigned(ValueType::Counter, 123456789)},
      {column(22), Value::makeOid({0, 0})},
  };
  return m;
}

void BM_EncodeResponse10(benchmark::State& state) {
  const ber::Message m = interfaceRow();
  // The buffer is created once, so each iteration encodes again into the same PacketBuffer. The
  // bytes counter after the loop reports the size of the last encoding.
  ber::PacketBuffer packet;
  for (auto _ : state) {
    // SkipWithError marks the run as failed, and the benchmark loop ends at its next check.
    if (packet.encode(m) != ber::kAsnOk) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(packet.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(packet.size());
}
BENCHMARK(BM_EncodeResponse10);

void BM_DecodeResponse10(benchmark::State& state) {
  ber::PacketBuffer packet;
  // The message is encoded once, before timing. Its bytes are copied into a vector, so the loop
  // times decoding only.
  packet.encode(interfaceRow());
  const std::vector<uint8_t> bytes(packet.message().begin(), packet.message().end());
  ber::Message m;  // reused, as the engine reuses its response
  for (auto _ : state) {
    if (ber::decodeMessage(bytes, &m) != ber::kAsnOk) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(m.bindings.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeResponse10);

// Differs from BM_DecodeResponse10 only in where the Message lives. The gap between the two is the
// cost of building a new message and its bindings on every decode.
void BM_DecodeResponse10Fresh(benchmark::State& state) {
  ber::PacketBuffer packet;
  packet.encode(interfaceRow());
  const std::vector<uint8_t> bytes(packet.message().begin(), packet.message().end());
  for (auto _ : state) {
    ber::Message m;  // a new message each time: every binding allocated
    if (ber::decodeMessage(bytes, &m) != ber::kAsnOk) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(m.bindings.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeResponse10Fresh);

}  // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
