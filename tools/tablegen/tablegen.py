#!/usr/bin/env python3
"""Generates the configuration records, enumerations, tables, the registry and the content walker
from the schema lists (*.schema) and the registry's load order.

Schema syntax, one declaration per line, '#' starts a comment:

  enum [Namespace.]Name [flags]          members follow, indented: NAME value [table=Table]
  record Namespace.Name [typeid]         a nested record; fields follow, indented
  table TableName Namespace.Record [typeid] [key=Field]
                                         a table and its row record; fields follow, indented

  field line:  Name Type [options]
    Type:      int | float | double | string | bool | vec2 | vec3 | Enum | Record, then any number
               of [] (array) and a final ? (optional: may be absent or null)
    options:   json=key        JSON member read for the field (default: the field name)
               ref=Table       every value is a key of Table
               ref>0=Table     every value above 0 is a key of Table
               ref=@Field      the table named by the member of the enum field Field (its table=)
               nonempty        the code indexes the list: it may not be empty
               text=Sheet      a source text of the localisation sheet Sheet (empty allowed)
               asset=Folder    an asset name; with a Resource record: the art's folder
               sprite=Atlas    a sprite name (or number) of the atlas (empty or 0 or less: none)
               sound=Folder    a sound name under Sound/Folder (empty: none)

Enumerations live in GameConfig::Enum unless qualified; records in GameConfig::<Namespace>.
"""

import argparse
import os
import re
import sys

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class",
    "const", "constexpr", "continue", "default", "delete", "do", "double", "else", "enum", "explicit",
    "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
    "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private",
    "protected", "public", "register", "return", "short", "signed", "sizeof", "static", "struct",
    "switch", "template", "this", "throw", "true", "try", "typedef", "typeid", "typename", "union",
    "unsigned", "using", "virtual", "void", "volatile", "while", "xor", "concept", "requires",
}
# What a record's generated reader is called and takes; its locals are named after the fields.
READER_NAMES = {"Read", "json", "at"}
PRIMITIVES = {
    "int": "std::int32_t",
    "float": "float",
    "double": "double",
    "string": "std::string",
    "bool": "bool",
    "vec2": "glm::vec2",
    "vec3": "glm::vec3",
}


class SchemaError(Exception):
    pass


def type_id(name):
    h = 0
    for ch in name:
        h = (h * 31 + ord(ch)) & 0xFFFFFFFF
    return h - (1 << 32) if h >= (1 << 31) else h


class Enum:
    def __init__(self, ns, name, flags, source):
        self.ns, self.name, self.flags, self.source = ns, name, flags, source
        self.members = []  # (name, value, table)

    @property
    def cpp(self):
        return "::GameConfig::%s::%s" % (self.ns, self.name)


class Field:
    def __init__(self, name, type_text, options, where):
        self.name, self.type_text, self.options, self.where = name, type_text, options, where
        self.json = options.get("json", name)
        self.optional = type_text.endswith("?")
        core = type_text[:-1] if self.optional else type_text
        self.depth = 0
        while core.endswith("[]"):
            core = core[:-2]
            self.depth += 1
        self.base = core
        self.base_kind = None  # "prim", "enum", "record"
        self.base_ref = None


class Record:
    def __init__(self, ns, name, expected_id, source, table=None, key="ID"):
        self.ns, self.name, self.source = ns, name, source
        self.table, self.key = table, key
        self.fields = []
        self.type_id = type_id("%s.%s" % (ns, name))
        if expected_id is not None and expected_id != self.type_id:
            raise SchemaError("%s: type id of %s.%s is %d, the schema says %d"
                              % (source, ns, name, self.type_id, expected_id))

    @property
    def cpp(self):
        return "::GameConfig::%s::%s" % (self.ns, self.name)


class Schema:
    def __init__(self, path, rel):
        self.path, self.rel = path, rel
        self.enums, self.records = [], []


def parse_options(tokens, where):
    options = {}
    for token in tokens:
        if "=" in token:
            key, value = token.split("=", 1)
        else:
            key, value = token, True
        if key not in ("json", "ref", "ref>0", "nonempty", "text", "asset", "sprite", "sound"):
            raise SchemaError("%s: unknown option %s" % (where, token))
        options[key] = value
    return options


def parse_schema(path, rel):
    schema = Schema(path, rel)
    current = None
    with open(path, encoding="utf-8") as handle:
        for number, raw in enumerate(handle, 1):
            where = "%s:%d" % (rel, number)
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            tokens = line.split()
            if not raw[0].isspace():
                kind = tokens[0]
                if kind in ("enum", "flags"):
                    qualified = tokens[1]
                    ns, name = qualified.rsplit(".", 1) if "." in qualified else ("Enum", qualified)
                    current = Enum(ns, name, kind == "flags", where)
                    schema.enums.append(current)
                elif kind in ("record", "table"):
                    if kind == "table":
                        table, qualified, rest = tokens[1], tokens[2], tokens[3:]
                    else:
                        table, qualified, rest = None, tokens[1], tokens[2:]
                    if "." not in qualified:
                        raise SchemaError("%s: record %s needs its namespace" % (where, qualified))
                    ns, name = qualified.rsplit(".", 1)
                    expected, key = None, "ID"
                    for token in rest:
                        if token.startswith("key="):
                            key = token[4:]
                        else:
                            expected = int(token)
                    current = Record(ns, name, expected, where, table, key)
                    schema.records.append(current)
                else:
                    raise SchemaError("%s: expected enum, flags, record or table" % where)
                continue
            if current is None:
                raise SchemaError("%s: member outside a declaration" % where)
            if isinstance(current, Enum):
                if len(tokens) < 2:
                    raise SchemaError("%s: enum member needs a name and a value" % where)
                member_options = parse_member_options(tokens[2:], where)
                current.members.append((tokens[0], int(tokens[1]), member_options.get("table")))
            else:
                if len(tokens) < 2:
                    raise SchemaError("%s: field needs a name and a type" % where)
                current.fields.append(Field(tokens[0], tokens[1], parse_options(tokens[2:], where), where))
    return schema


def parse_member_options(tokens, where):
    options = {}
    for token in tokens:
        if not token.startswith("table="):
            raise SchemaError("%s: unknown member option %s" % (where, token))
        options["table"] = token[6:]
    return options


class Model:
    def __init__(self, schemas, order):
        self.schemas = schemas
        self.enums = [e for s in schemas for e in s.enums]
        self.records = [r for s in schemas for r in s.records]
        self.by_qualified = {}
        self.by_simple = {}
        for item in self.enums + self.records:
            qualified = "%s.%s" % (item.ns, item.name)
            if qualified in self.by_qualified:
                raise SchemaError("%s: %s declared twice" % (item.source, qualified))
            self.by_qualified[qualified] = item
            self.by_simple.setdefault(item.name, []).append(item)
        self.tables = {r.table: r for r in self.records if r.table}
        self.schema_of = {}
        for schema in schemas:
            for item in schema.enums + schema.records:
                self.schema_of[id(item)] = schema
        missing = [t for t in order if t not in self.tables]
        if missing:
            raise SchemaError("load order names tables without a schema: %s" % ", ".join(missing))
        unordered = [t for t in self.tables if t not in order]
        if unordered:
            raise SchemaError("tables missing from the load order: %s" % ", ".join(unordered))
        if len(set(order)) != len(order):
            raise SchemaError("load order names a table twice")
        self.order = order
        for record in self.records:
            self.check_record(record)

    def lookup(self, name, where):
        if name in self.by_qualified:
            return self.by_qualified[name]
        found = self.by_simple.get(name, [])
        if len(found) == 1:
            return found[0]
        if not found:
            raise SchemaError("%s: unknown type %s" % (where, name))
        raise SchemaError("%s: type %s is ambiguous, qualify it" % (where, name))

    def check_record(self, record):
        names = set()
        for field in record.fields:
            where = field.where
            if field.name in CPP_KEYWORDS or field.name in READER_NAMES or field.name == record.name:
                raise SchemaError("%s: field name %s cannot be a C++ member" % (where, field.name))
            if field.name in names:
                raise SchemaError("%s: field %s declared twice" % (where, field.name))
            names.add(field.name)
            if field.base in PRIMITIVES:
                field.base_kind = "prim"
            else:
                item = self.lookup(field.base, where)
                field.base_ref = item
                field.base_kind = "enum" if isinstance(item, Enum) else "record"
            if field.optional and (field.depth or field.base_kind != "record"):
                raise SchemaError("%s: only a nested record may be optional" % where)
            ref = field.options.get("ref") or field.options.get("ref>0")
            if ref:
                if ref.startswith("@"):
                    selector = next((f for f in record.fields if f.name == ref[1:]), None)
                    if selector is None or selector.base_kind != "enum" or selector.depth:
                        raise SchemaError("%s: ref=%s needs an enum field of this record" % (where, ref))
                    for member in selector.base_ref.members:
                        if member[2] and member[2] not in self.tables:
                            raise SchemaError("%s: %s names unknown table %s" % (
                                selector.base_ref.source, member[0], member[2]))
                elif ref not in self.tables:
                    raise SchemaError("%s: ref to unknown table %s" % (where, ref))
                if field.base != "int":
                    raise SchemaError("%s: references are integer fields" % where)
            if "nonempty" in field.options and not field.depth:
                raise SchemaError("%s: nonempty needs a list" % where)
            if "asset" in field.options and not (field.base == "string" or field.base_kind == "record"):
                raise SchemaError("%s: asset needs a string or a Resource" % where)
        if record.table:
            key = next((f for f in record.fields if f.name == record.key), None)
            if key is None or key.depth or key.optional or key.base_kind == "record" or \
                    key.base not in ("int", "string") and key.base_kind != "enum":
                raise SchemaError("%s: key %s must be an integer, text or enum field" % (
                    record.source, record.key))

    def cpp_type(self, field, with_optional=True):
        if field.base_kind == "prim":
            text = PRIMITIVES[field.base]
        else:
            text = field.base_ref.cpp
        for _ in range(field.depth):
            text = "std::vector<%s>" % text
        if field.optional and with_optional:
            text = "std::optional<%s>" % text
        return text


def header_path(schema):
    directory = os.path.dirname(schema.rel)
    if os.path.basename(directory) == "schema":
        directory = os.path.dirname(directory)
    base = os.path.splitext(os.path.basename(schema.rel))[0]
    return os.path.join(directory, base)


GENERATED = "// Generated by tools/tablegen from %s; edit the schema, not this file.\n"


def emit_schema(model, schema, out):
    base = header_path(schema)
    includes = set()
    for record in schema.records:
        for field in record.fields:
            if field.base_ref is not None:
                other = model.schema_of[id(field.base_ref)]
                if other is not schema:
                    includes.add(header_path(other) + ".h")
    h = [GENERATED % schema.rel, "#pragma once\n\n", '#include "shell/ConfigTable.h"\n']
    for include in sorted(includes):
        h.append('#include "%s"\n' % include)
    h.append("\n%s#include <cstdint>\n#include <string>\n#include <string_view>\n\n"
             % ("#include <array>\n" if schema.enums else ""))
    c = [GENERATED % schema.rel, '#include "%s.h"\n\n#include "shell/ConfigRead.h"\n\n#include <utility>\n\n' % base]
    if schema.enums:
        h.append("// EnumName gives a member's name, empty for a number that names no member; IsMember tells\n"
                 "// whether content may hold the value.\n\n")

    for enum in schema.enums:
        h.append("namespace GameConfig::%s {\n\n" % enum.ns)
        h.append("enum class %s : std::int32_t {\n" % enum.name)
        for name, value, _ in enum.members:
            h.append("    %s = %d,\n" % (name, value))
        h.append("};\n")
        if not enum.flags:
            h.append("// Every member in schema order.\n")
            h.append("inline constexpr std::array<%s, %d> k%sMembers{\n" % (enum.name, len(enum.members), enum.name))
            for name, _, _ in enum.members:
                h.append("    %s::%s,\n" % (enum.name, name))
            h.append("};\n")
        h.append("std::string_view EnumName(%s value);\n" % enum.name)
        h.append("// A flags enumeration's members are the values made of its bits.\n" if enum.flags else "")
        h.append("bool IsMember(%s value);\n\n" % enum.name)
        h.append("} // namespace GameConfig::%s\n\n" % enum.ns)
        c.append("namespace GameConfig::%s {\n\n" % enum.ns)
        c.append("std::string_view EnumName(%s value) {\n    switch (value) {\n" % enum.name)
        seen = set()
        for name, value, _ in enum.members:
            if value in seen:
                continue
            seen.add(value)
            c.append("    case %s::%s:\n        return \"%s\";\n" % (enum.name, name, name))
        c.append("    }\n    return {};\n}\n\n")
        if enum.flags:
            mask = 0
            for _, value, _ in enum.members:
                mask |= value & 0xFFFFFFFF
            c.append("bool IsMember(%s value) {\n    return (static_cast<std::uint32_t>(value) & ~%du) == 0;\n}\n\n"
                     % (enum.name, mask))
        else:
            c.append("bool IsMember(%s value) { return !EnumName(value).empty(); }\n\n" % enum.name)
        c.append("} // namespace GameConfig::%s\n\n" % enum.ns)

    for record in schema.records:
        h.append("namespace GameConfig::%s {\n\n" % record.ns)
        h.append("class %s final : public ::GameConfig::ConfigRecord {\npublic:\n" % record.name)
        h.append("    static constexpr std::int32_t TypeID = %d;\n" % record.type_id)
        if record.table:
            key = next(f for f in record.fields if f.name == record.key)
            h.append("    using KeyType = %s;\n" % model.cpp_type(key))
            h.append("    static constexpr std::string_view TableName = \"%s\";\n" % record.table)
        h.append("\n    // The record that `json` holds, or an error naming the member that does not fit.\n")
        h.append("    static engine::Result<%s> Read(const ::GameConfig::Json& json, const ::GameConfig::FieldPath& at = {});\n"
                 % record.name)
        params = ", ".join("%s %s" % (model.cpp_type(f), f.name) for f in record.fields)
        h.append("    %s%s(%s);\n\n" % ("explicit " if len(record.fields) == 1 else "", record.name, params))
        h.append("    std::int32_t GetTypeId() const override { return TypeID; }\n")
        h.append("    std::string ToString() const override;\n")
        if record.table:
            h.append("    const KeyType& TableKey() const { return %s; }\n" % record.key)
        h.append("\n")
        for field in record.fields:
            h.append("    %s %s;\n" % (model.cpp_type(field), field.name))
        h.append("};\n\n")
        if record.table:
            h.append("} // namespace GameConfig::%s\n\nnamespace GameConfig {\n" % record.ns)
            h.append("using %s = ConfigTable<%s>;\n" % (record.table, record.cpp))
            # Built once, in this schema's source, instead of in every file that reads the table.
            h.append("extern template class ConfigTable<%s>;\n" % record.cpp)
            h.append("} // namespace GameConfig\n\n")
        else:
            h.append("} // namespace GameConfig::%s\n\n" % record.ns)

        c.append("namespace GameConfig::%s {\n\n" % record.ns)
        c.append("engine::Result<%s> %s::Read(const ::GameConfig::Json& json, const ::GameConfig::FieldPath& at) {\n"
                 % (record.name, record.name))
        for field in record.fields:
            reader = "ReadOptionalField" if field.optional else "ReadField"
            c.append("    auto %s = ::GameConfig::%s<%s>(json, \"%s\", at);\n    if (!%s) {\n"
                     "        return %s.Failure();\n    }\n" % (
                         field.name, reader, model.cpp_type(field, with_optional=False), field.json,
                         field.name, field.name))
        c.append("    return %s(%s);\n}\n\n" % (
            record.name, ", ".join("std::move(%s).Value()" % f.name for f in record.fields)))
        moves = ", ".join("%s(std::move(%s))" % (f.name, f.name) for f in record.fields)
        c.append("%s::%s(%s)\n    : %s {}\n\n" % (record.name, record.name, params, moves))
        c.append("std::string %s::ToString() const {\n    std::string text = \"{ \";\n" % record.name)
        for index, field in enumerate(record.fields):
            c.append("    text += \"%s%s:\" + ::GameConfig::ToText(%s);\n" % (
                "," if index else "", field.name, field.name))
        c.append("    return text + \",}\";\n}\n\n")
        c.append("} // namespace GameConfig::%s\n\n" % record.ns)
        if record.table:
            c.append("namespace GameConfig {\ntemplate class ConfigTable<%s>;\n} // namespace GameConfig\n\n"
                     % record.cpp)
    return base, "".join(h), "".join(c)


def emit_registry(model):
    """The registry: a light header naming every table, its rows built out of line.

    A file reading a table includes the table's own header beside this one, so it parses only the
    tables it reads; the registry source alone sees them all."""
    schemas = sorted({header_path(model.schema_of[id(model.tables[t])]) + ".h" for t in model.order})
    h = [GENERATED % "the load order", "#pragma once\n\n", '#include "shell/ConfigTable.h"\n']
    h.append("\n#include <array>\n#include <memory>\n#include <string_view>\n\n")
    h.append("// The tables by name. Each one's rows are declared in its schema's header, which a file\n"
             "// reading the table includes.\n")
    for table in model.order:
        record = model.tables[table]
        h.append("namespace GameConfig::%s {\nclass %s;\n} // namespace GameConfig::%s\n"
                 % (record.ns, record.name, record.ns))
        h.append("namespace GameConfig {\nusing %s = ConfigTable<%s>;\n} // namespace GameConfig\n"
                 % (table, record.cpp))
    h.append("\nnamespace GameConfig {\n\n")
    h.append("// Every table, built in load order; read-only once built.\nclass Tables {\npublic:\n")
    h.append("    static constexpr std::array<std::string_view, %d> LoadOrder{\n" % len(model.order))
    for table in model.order:
        h.append('        "%s",\n' % table)
    h.append("    };\n\n    // Empty tables.\n    Tables();\n")
    h.append("    // Reads each table's file through `reader`; stops at the first file that is missing or does\n"
             "    // not fit its schema, with the error \"<file>: <what is wrong>\".\n")
    h.append("    static engine::Result<Tables> Load(const FileReader& reader);\n")
    h.append("    Tables(Tables&&) noexcept;\n    Tables& operator=(Tables&&) noexcept;\n    ~Tables();\n\n")
    for table in model.order:
        h.append("    const ::GameConfig::%s& %s() const;\n" % (table, table))
    h.append("\nprivate:\n    struct Rows;\n    std::unique_ptr<Rows> rows_;\n};\n\n} // namespace GameConfig\n")
    c = [GENERATED % "the load order", '#include "shell/Tables.h"\n\n']
    for include in schemas:
        c.append('#include "%s"\n' % include)
    c.append('\n#include "shell/ConfigRead.h"\n\nnamespace GameConfig {\n\nstruct Tables::Rows {\n')
    for table in model.order:
        c.append("    ::GameConfig::%s %s;\n" % (table, table))
    c.append("};\n\nTables::Tables() : rows_(std::make_unique<Rows>()) {}\n\n")
    c.append("engine::Result<Tables> Tables::Load(const FileReader& reader) {\n    Tables tables;\n")
    for table in model.order:
        c.append('    if (auto loaded = LoadTable(reader, "%s", tables.rows_->%s); !loaded) {\n'
                 '        return loaded.Failure();\n    }\n' % (table, table))
    c.append("    return tables;\n}\n\nTables::Tables(Tables&&) noexcept = default;\n"
             "Tables& Tables::operator=(Tables&&) noexcept = default;\nTables::~Tables() = default;\n\n")
    for table in model.order:
        c.append("const ::GameConfig::%s& Tables::%s() const {\n    return rows_->%s;\n}\n" % (table, table, table))
    c.append("\n} // namespace GameConfig\n")
    return "".join(h), "".join(c)


def emit_walker(model):
    """Content checks that the schema states: references, non-empty lists, enum members, assets."""
    out = [GENERATED % "the schema lists", '#include "tools/checker/ContentWalk.h"\n\n']
    out += ['#include "%s.h"\n' % header_path(schema) for schema in sorted(model.schemas, key=header_path)]
    out.append("\nnamespace ContentCheck {\nnamespace {\n\n")
    nested = [r for r in model.records if not r.table]
    for record in nested:
        out.append("void Walk(Walker& walker, const %s& row);\n" % record.cpp)
    out.append("\n")

    def value_checks(record, field, expr, indent):
        lines = []
        pad = " " * indent
        if field.base_kind == "record":
            asset = field.options.get("asset")
            if asset:
                lines.append('%swalker.Resource("%s", %s.Type, %s.ID);\n' % (pad, asset, expr, expr))
            lines.append("%sWalk(walker, %s);\n" % (pad, expr))
            return lines
        if field.base_kind == "enum":
            lines.append('%swalker.Member(%s, "%s");\n' % (pad, expr, field.base_ref.name))
        ref = field.options.get("ref") or field.options.get("ref>0")
        if ref:
            positive = "ref>0" in field.options
            if ref.startswith("@"):
                selector = next(f for f in record.fields if f.name == ref[1:])
                lines.append("%sswitch (row.%s) {\n" % (pad, selector.name))
                for name, _, table in selector.base_ref.members:
                    if table:
                        lines.append('%scase %s::%s:\n%s    walker.Ref(walker.tables.%s(), "%s", %s, %s);\n'
                                     '%s    break;\n' % (pad, selector.base_ref.cpp, name, pad, table,
                                                        table, expr, "true" if positive else "false", pad))
                lines.append("%sdefault:\n%s    break;\n%s}\n" % (pad, pad, pad))
            else:
                lines.append('%swalker.Ref(walker.tables.%s(), "%s", %s, %s);\n' % (
                    pad, ref, ref, expr, "true" if positive else "false"))
        if "text" in field.options:
            lines.append('%swalker.Text("%s", %s);\n' % (pad, field.options["text"], expr))
        if "asset" in field.options:
            lines.append('%swalker.Asset("%s", %s);\n' % (pad, field.options["asset"], expr))
        if "sprite" in field.options:
            lines.append('%swalker.Sprite("%s", %s);\n' % (pad, field.options["sprite"], expr))
        if "sound" in field.options:
            lines.append('%swalker.Sound("%s", %s);\n' % (pad, field.options["sound"], expr))
        return lines

    def walk_body(record):
        lines = []
        for field in record.fields:
            checks_possible = field.base_kind in ("record", "enum") or any(
                k in field.options for k in ("ref", "ref>0", "text", "asset", "sprite", "sound"))
            if "nonempty" in field.options:
                lines.append('    walker.NonEmpty("%s", row.%s.size());\n' % (field.name, field.name))
            if not checks_possible:
                continue
            lines.append('    {\n        FieldScope scope(walker, "%s");\n' % field.name)
            expr = "row." + field.name
            indent = 8
            if field.optional:
                lines.append("        if (%s) {\n" % expr)
                expr = "(*%s)" % expr
                indent += 4
            for depth in range(field.depth):
                var = "element%d" % depth
                lines.append("%sfor (std::size_t i%d = 0; i%d < %s.size(); ++i%d) {\n" % (
                    " " * indent, depth, depth, expr, depth))
                lines.append("%s    IndexScope index%d(walker, i%d);\n" % (" " * indent, depth, depth))
                lines.append("%s    const auto& %s = %s[i%d];\n" % (" " * indent, var, expr, depth))
                expr = var
                indent += 4
            lines.extend(value_checks(record, field, expr, indent))
            while indent > 8:
                indent -= 4
                lines.append("%s}\n" % (" " * indent))
            lines.append("    }\n")
        return lines

    for record in nested:
        body = walk_body(record)
        out.append("void Walk(Walker& walker, const %s& row) {\n" % record.cpp)
        out.append("".join(body) if body else "    (void)walker;\n    (void)row;\n")
        out.append("}\n\n")
    for table in model.order:
        record = model.tables[table]
        body = walk_body(record)
        out.append("void Walk%s(Walker& walker) {\n" % table)
        out.append('    const auto& table = walker.tables.%s();\n' % table)
        out.append("    for (std::size_t index = 0; index < table.DataList().size(); ++index) {\n")
        out.append("        const auto& row = *table.DataList()[index];\n")
        out.append('        RowScope rowScope(walker, "%s", index, row.TableKey());\n' % table)
        out.append("".join("    " + line if line.strip() else line for line in body))
        out.append("    }\n}\n\n")
    out.append("} // namespace\n\nvoid WalkTables(Walker& walker) {\n")
    for table in model.order:
        out.append("    Walk%s(walker);\n" % table)
    out.append("}\n\n} // namespace ContentCheck\n")
    return "".join(out)


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source-root", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--order", required=True, help="file listing the tables in load order")
    parser.add_argument("schemas", nargs="+")
    args = parser.parse_args()
    try:
        schemas = []
        for path in args.schemas:
            rel = os.path.relpath(os.path.abspath(path), os.path.abspath(args.source_root))
            schemas.append(parse_schema(path, rel))
        with open(args.order, encoding="utf-8") as handle:
            order = [line.split("#", 1)[0].strip() for line in handle]
        model = Model(schemas, [t for t in order if t])
        for schema in schemas:
            base, header, source = emit_schema(model, schema, args.out)
            write_if_changed(os.path.join(args.out, base + ".h"), header)
            write_if_changed(os.path.join(args.out, base + ".cpp"), source)
        header, source = emit_registry(model)
        write_if_changed(os.path.join(args.out, "shell", "Tables.h"), header)
        write_if_changed(os.path.join(args.out, "shell", "Tables.cpp"), source)
        write_if_changed(os.path.join(args.out, "tools", "checker", "ContentWalk.cpp"),
                         emit_walker(model))
    except (SchemaError, ValueError, OSError) as error:
        print("tablegen: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
