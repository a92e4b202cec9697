// The list, modulelist and tclist outputs.
#include <string>

#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/mib_describe.h"
#include "mibdb/interp/zuzavi_output.h"

void zuzavi_list(const MibOid& oid) {
  const ZuzaviSettings& settings = zuzavi_settings();
  // With names off the numeric form is used; with names on, shortNames picks the short or the full
  // name. When no text can be formed, nothing is printed.
  const char* text = settings.useNames ? mib_oid_to_name(&oid, settings.shortNames ? 1 : 0) : mib_oid_to_numeric(&oid);
  if (!text) return;
  std::string name = text;

  MibChild* children = mib_children(&oid);
  // The children array ends at an entry with a null name and is freed on both branches.
  if (children && children[0].name) {
    zuzavi_print("Children of the OID '%s' are:\n", name.c_str());
    for (const MibChild* c = children; c->name; ++c) zuzavi_print("\t%s(%d)\n", c->name, static_cast<int>(c->arc));
  } else {
    zuzavi_print("No children of the OID '%s' found.\n", name.c_str());
  }
  mib_free_children(children);
}

void zuzavi_module_list() {
  // Index 0 is asked for first only to tell an empty database apart; the loop asks for it again
  // and stops at the first index with no name.
  const char* name = mib_module_name(0);
  if (!name) {
    zuzavi_print("There are no modules in the MIB database.\n");
    return;
  }
  for (int i = 0; (name = mib_module_name(i)) != nullptr; ++i) zuzavi_print("%s\n", name);
}

void zuzavi_tc_list() {
  const char* name = mib_tc_name(0);
  if (!name) {
    zuzavi_print("There are no textual conventions in the MIB database.\n");
    return;
  }
  for (int i = 0; (name = mib_tc_name(i)) != nullptr; ++i) zuzavi_print("%s\n", name);
}
