/*
 * Maps the syntax of objects and conventions onto the database's record kinds. objectKind handles
 * an OBJECT-TYPE's syntax: row and table forms map directly, ASN.1 keywords go through
 * keywordKind, a type defined in a non-base module becomes a convention reference by name, and
 * base SMI types get their code. baseKind instead follows a syntax down through conventions by
 * recursion, bounded by kMaxConventionDepth, to its underlying kind. Both find named types through
 * the Linker and warn about types they cannot resolve.
 */
#include "tools/rivirir/syntax_kinds.h"

#include <cstdint>

namespace rivirir {

std::vector<MibWriterItem> SyntaxKinds::itemsOf(LoadedModule& m, const smi::Syntax& s, const std::string& user) {
  std::vector<MibWriterItem> items;
  items.reserve(s.items.size());
  for (const auto& it : s.items) {
    // An item outside the int32 range is warned about but still written, cast to int32_t.
    if (it.value < INT32_MIN || it.value > INT32_MAX)
      diags_.report(smi::DiagId::warn_enum_range, m.at(s.where), {std::to_string(it.value), smi::quoted(user)});
    items.push_back({static_cast<int32_t>(it.value), it.name});
  }
  return items;
}

// ASN.1's own types, written out in the syntax.
bool SyntaxKinds::keywordKind(LoadedModule& m, const smi::Syntax& s, const std::string& user, KindInfo& out) {
  const std::string& n = s.name;
  if (n == "INTEGER") {
    // INTEGER with named numbers is an enumeration and without them a plain integer; BITS and BIT
    // STRING follow the same rule.
    out.kind = s.items.empty() ? MIB_KIND_INTEGER : MIB_KIND_ENUM;
  } else if (n == "BITS" || n == "BIT STRING") {
    out.kind = s.items.empty() ? MIB_KIND_BIT_STRING : MIB_KIND_BITS;
  } else if (n == "OCTET STRING") {
    out.kind = MIB_KIND_OCTET_STRING;
  } else if (n == "OBJECT IDENTIFIER") {
    out.kind = MIB_KIND_OBJECT_IDENTIFIER;
  } else if (n == "NULL") {
    out.kind = MIB_KIND_NULL;
  } else {
    return false;
  }
  if (out.kind == MIB_KIND_ENUM || out.kind == MIB_KIND_BITS) out.items = itemsOf(m, s, user);
  return true;
}

bool SyntaxKinds::isConventionEntry(const LoadedModule& m, const smi::Definition& d) {
  if (d.kind == smi::DefKind::TextualConvention) return d.syntax.has_value();
  // Textual conventions qualify wherever they are defined, as long as they have a syntax; type
  // assignments qualify only outside base SMI modules.
  if (d.kind != smi::DefKind::TypeAssignment || m.baseSmi || !d.syntax) return false;
  // Row types (SEQUENCE) and tables are not value types.
  return d.syntax->form == smi::Syntax::Form::Named || d.syntax->form == smi::Syntax::Form::Choice;
}

KindInfo SyntaxKinds::objectKind(LoadedModule& m, const smi::Definition& object) {
  KindInfo k;
  // A definition without a syntax gets the default KindInfo.
  if (!object.syntax) return k;
  const smi::Syntax& s = *object.syntax;
  switch (s.form) {
    case smi::Syntax::Form::SequenceOf:
      k.kind = MIB_KIND_SEQUENCE_OF;
      k.detail = s.name;
      return k;
    case smi::Syntax::Form::Sequence:
      k.kind = MIB_KIND_SEQUENCE;
      return k;
    case smi::Syntax::Form::Choice:
      return baseKind(m, s, object.name);
    case smi::Syntax::Form::Named:
      break;
  }
  if (keywordKind(m, s, object.name, k)) return k;
  TypeRef t = linker_.findType(m, s.name, s.where);
  // Macros and types defined by base SMI modules are not conventions; they fall through to
  // baseTypeKind.
  if (t.def && t.def->kind != smi::DefKind::Macro && !t.module->baseSmi) {
    // A type assignment that names a SEQUENCE or SEQUENCE OF makes the object a row or a table
    // rather than a convention reference.
    if (t.def->kind == smi::DefKind::TypeAssignment && t.def->syntax) {
      if (t.def->syntax->form == smi::Syntax::Form::Sequence) {
        k.kind = MIB_KIND_SEQUENCE;
        return k;
      }
      if (t.def->syntax->form == smi::Syntax::Form::SequenceOf) {
        k.kind = MIB_KIND_SEQUENCE_OF;
        k.detail = t.def->syntax->name;
        return k;
      }
    }
    k.kind = MIB_KIND_TC;
    k.detail = s.name;
    return k;
  }
  int base = baseTypeKind(s.name);
  if (base >= 0) {
    k.kind = static_cast<uint32_t>(base);
    return k;
  }
  // An unknown type still becomes a convention reference under its written name, after the
  // warning.
  diags_.report(smi::DiagId::warn_unknown_type, m.at(s.where), {smi::quoted(s.name), smi::quoted(object.name)});
  k.kind = MIB_KIND_TC;
  k.detail = s.name;
  return k;
}

KindInfo SyntaxKinds::baseKind(LoadedModule& m, const smi::Syntax& s, const std::string& user, int depth) {
  KindInfo k;
  switch (s.form) {
    case smi::Syntax::Form::Sequence:
      k.kind = MIB_KIND_SEQUENCE;
      return k;
    case smi::Syntax::Form::SequenceOf:
      k.kind = MIB_KIND_SEQUENCE_OF;
      k.detail = s.name;
      return k;
    case smi::Syntax::Form::Choice:  // NetworkAddress ::= CHOICE { internet IpAddress }
      // Only the first member of a CHOICE decides the kind. An empty choice, or one past the depth
      // limit, gives the default KindInfo.
      if (!s.members.empty() && depth < kMaxConventionDepth) return baseKind(m, *s.members.front().syntax, user, depth + 1);
      return k;
    case smi::Syntax::Form::Named:
      break;
  }
  if (keywordKind(m, s, user, k)) return k;
  TypeRef t = linker_.findType(m, s.name, s.where);
  // Past the depth limit a named type is no longer followed; it falls through to baseTypeKind or
  // to the unknown-type warning.
  if (t.def && t.def->syntax && !t.module->baseSmi && depth < kMaxConventionDepth) {
    k = baseKind(*t.module, *t.def->syntax, user, depth + 1);
    // A refinement that lists its own numbers ("SYNTAX SomeEnum { a(1) }") keeps them.
    if (!s.items.empty() && (k.kind == MIB_KIND_INTEGER || k.kind == MIB_KIND_ENUM)) {
      k.kind = MIB_KIND_ENUM;
      k.items = itemsOf(m, s, user);
    } else if (!s.items.empty() && (k.kind == MIB_KIND_BIT_STRING || k.kind == MIB_KIND_BITS)) {
      k.kind = MIB_KIND_BITS;
      k.items = itemsOf(m, s, user);
    }
    return k;
  }
  int base = baseTypeKind(s.name);
  if (base >= 0) {
    k.kind = static_cast<uint32_t>(base);
    return k;
  }
  // Unlike objectKind, an unknown type here leaves the default kind with no name.
  diags_.report(smi::DiagId::warn_unknown_type, m.at(s.where), {smi::quoted(s.name), smi::quoted(user)});
  return k;
}

}  // namespace rivirir
