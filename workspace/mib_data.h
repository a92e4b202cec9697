// The sample state of one graphed point (`SampleState`): the values, counters,
// differences, restart marks and reading times that the Graph page's polling
// and the network-performance arithmetic keep between two samples.
//
// Forty-nine 32-bit fields in this order. Counters, differences and figures
// are unsigned; the reading times are calendar seconds. The record is a
// registered class but is never written to a file.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

#include "workspace/c_object.h"

class CMibData : public CObject {
 public:
  static constexpr const char* kClassName = "CMibData";

  // Index into the six error and packet counters (fields 24 to 47).
  enum ErrorCounter : int {
    kInErrors = 0,
    kOutErrors = 1,
    kInUcastPkts = 2,
    kInNUcastPkts = 3,
    kOutUcastPkts = 4,
    kOutNUcastPkts = 5,
    kErrorCounterCount = 6,
  };
  using ErrorCounters = std::array<uint32_t, kErrorCounterCount>;

  int32_t m_nState = 0;         // 1  state flag (1: network-performance point)
  int32_t m_nSpare2 = 0;        // 2
  uint32_t m_nCurValue = 0;     // 3  plain variable: current value
  uint32_t m_nPrevValue = 0;    // 4  previous value
  uint32_t m_nDiffValue = 0;    // 5  difference
  int32_t m_nCurTime = 0;       // 6  time of the current traffic reading
  int32_t m_nPrevTime = 0;      // 7  time of the previous traffic reading
  uint32_t m_nCurInOctets = 0;  // 8
  uint32_t m_nCurOutOctets = 0; // 9
  uint32_t m_nCurSpeed = 0;     // 10 bits per second
  uint32_t m_nUtilization = 0;  // 11 percent
  uint32_t m_nPrevInOctets = 0; // 12
  uint32_t m_nPrevOutOctets = 0;// 13
  uint32_t m_nPrevSpeed = 0;    // 14
  uint32_t m_nPrevUtilization = 0;  // 15
  uint32_t m_nDiffInOctets = 0; // 16
  uint32_t m_nDiffOutOctets = 0;// 17
  uint32_t m_nSpare18 = 0;      // 18
  uint32_t m_nSpare19 = 0;      // 19
  uint32_t m_nRestartInOctets = 0;   // 20 restart mark of in-octets
  uint32_t m_nRestartOutOctets = 0;  // 21 restart mark of out-octets
  uint32_t m_nSpare22 = 0;      // 22
  uint32_t m_nSpare23 = 0;      // 23
  ErrorCounters m_arrCurErrors{};      // 24..29 current values
  ErrorCounters m_arrPrevErrors{};     // 30..35 previous values
  ErrorCounters m_arrDiffErrors{};     // 36..41 differences
  ErrorCounters m_arrRestartErrors{};  // 42..47 restart marks
  uint32_t m_nErrorRatio = 0;   // 48 percent
  uint32_t m_nSpare49 = 0;      // 49

  // A new sample state: everything 0 except both reading times, which are now.
  CMibData() { Reset(static_cast<int32_t>(std::time(nullptr))); }

  // Zeroes every field and sets both reading times to `now`.
  void Reset(int32_t now) {
    *this = CMibData(Zeroed{});
    m_nCurTime = now;
    m_nPrevTime = now;
  }

  const char* GetClassName() const override { return kClassName; }

 private:
  struct Zeroed {};
  explicit CMibData(Zeroed) {}
};
