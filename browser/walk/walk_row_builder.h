// WalkRowBuilder: the rows of one walk built from the agent's bindings, with
// their names, access and value texts from the MIB database (the page's
// walk thread builds them so, and the walk benchmark times it).
//
// A walk lists the instances of one object after another: the builder reads
// the object's facts from the database for the first of them and keeps them
// for the rest (ReadableVariableReader), so that the next rows take no record
// read, no INDEX lookup and no name search; the texts are the same.
#pragma once

#include <QString>
#include <cstdint>

#include "browser/walk/walk_row.h"
#include "mibdb/db/mib_question.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/render/readable_text.h"

class WalkRowBuilder {
 public:
  // The rows built while a batch lives share one question to the library:
  // its lock, and one check that the database is current.
  class Batch {
   public:
    explicit Batch(WalkRowBuilder& builder) { builder.missingChecked_ = false; }

   private:
    MibQuestion question_;
  };

  // A row of the variable oid and its value (oidText its dotted identifier).
  WalkRow Build(const AsnObjectIdentifier& oid, QString oidText, const AsnAny& value);

 private:
  ReadableVariableReader reader_;
  // Whether the index of the MIB folder names nodes below the object of the
  // last rows (only then can they be missing from the database), as seen in
  // this batch.
  bool missingChecked_ = false;
  uint64_t missingColumn_ = 0;
  bool missingBelow_ = true;
};
