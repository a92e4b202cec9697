// One question to the library that takes several calls: the names, the
// access and the syntax of one variable, say.
//
// Every lookup first makes sure that the loaded database is current, which
// costs a system call. The calls made while a MibQuestion lives share one
// such check, made by the first of them. The question holds the library's
// lock for its whole length, so nothing can reload or replace the database
// in between: what the first calls found stays valid through the last one.
// A database replaced on disk is noticed by the next question (or by the
// next call made outside one).
//
//   {
//     MibQuestion question;                           // instead of MibLockGuard
//     const char* full = mib_oid_to_name(&oid, 0);    // checks the file
//     std::string name = full ? full : "";
//     mib_lookup_record(&oid, &record, nullptr);      // no second check
//   }
//
// Questions nest on the thread that holds the lock: an inner one is part of
// the outer one, and the check is renewed when the outermost ends.
#pragma once

#include "mibdb/db/mib.h"

class MibQuestion {
 public:
  MibQuestion();
  ~MibQuestion();
  MibQuestion(const MibQuestion&) = delete;
  MibQuestion& operator=(const MibQuestion&) = delete;

 private:
  MibLockGuard guard_;
};
