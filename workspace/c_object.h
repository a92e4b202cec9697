// Base of every record class that the workspace archive can hold.
//
// A record names its registered class (the name written into the archive with
// a new-class tag) and exchanges its fields with an archive in storage order.
// Classes that store nothing keep the empty Serialize.
#pragma once

class CArchive;

class CObject {
 public:
  virtual ~CObject() = default;

  // The class name under which the record is registered (schema 0).
  virtual const char* GetClassName() const = 0;

  // Writes or reads the record's fields, in storage order.
  virtual void Serialize(CArchive& ar) {}

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};
