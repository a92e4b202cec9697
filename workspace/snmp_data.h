// A registered record class without fields; it is never written to a file.
#pragma once

#include "workspace/c_object.h"

class CSNMPData : public CObject {
 public:
  static constexpr const char* kClassName = "CSNMPData";
  const char* GetClassName() const override { return kClassName; }
};
