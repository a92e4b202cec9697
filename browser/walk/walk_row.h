// One answer of a walk as the page lists it, made on the walk thread (names,
// access and value text need the MIB database) and handed to the GUI thread
// in blocks. Blocks travel by value inside queued functions (the page's
// worker mailbox), never through QVariant, so they need no meta-type
// registration.
#pragma once

#include <QList>
#include <QString>

struct WalkRow {
  QString oidText;    // dotted identifier as the session layer writes it
  int type = 0;       // ASN type byte of the value
  QString fullName;   // .iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0
  QString shortName;  // the database's short form, sysDescr.0
  // Both names carry the instance decoded by its entry's INDEX
  // (vacmViewTreeFamilyStatus."_all_".1.1) where it reads differently.
  bool decodedInstance = false;
  QString value;      // the value as display text (readable_text.h)
  QString valueTip;   // the tip over it: an identifier value's number
  bool valueUtf8 = false;  // that text was read from valid UTF-8 (see CWalkGrid::ValueCell)
  QString access;     // "R", "R/W", ... or "NF"
  // "hrSystemUptime.0 (HOST-RESOURCES-MIB, not in this database)" when the
  // database lacks the object and the MIB folder's index names it.
  QString missingName;
};

using WalkRowBlock = QList<WalkRow>;
