#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# pe_resources.py PROGRAM.exe: what a Windows program says about itself. Prints its subsystem
# ("gui" or "console"), one line per resource type it holds (icon, icon-group, version,
# manifest, ...), then the manifest's text.
import struct
import sys

TYPES = {3: "icon", 14: "icon-group", 16: "version", 24: "manifest"}

data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
if data[pe:pe + 4] != b"PE\0\0":
    sys.exit(f"{sys.argv[1]}: not a PE file")
sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
optional = pe + 24
magic = struct.unpack_from("<H", data, optional)[0]
subsystem = struct.unpack_from("<H", data, optional + 68)[0]
print({2: "gui", 3: "console"}.get(subsystem, f"subsystem {subsystem}"))
directories = optional + (112 if magic == 0x20B else 96)
resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]

table = optional + optional_size
def offset_of(rva):
    for i in range(sections):
        _, size, address, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if address <= rva < address + max(size, raw_size):
            return rva - address + raw
    raise ValueError(f"rva {rva:#x} in no section")

base = offset_of(resource_rva)
def entries(directory):
    named, numbered = struct.unpack_from("<HH", data, directory + 12)
    for i in range(named + numbered):
        ident, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
        yield ident, target

manifest = b""
for type_id, target in entries(base):
    print(TYPES.get(type_id, f"type {type_id}"))
    if type_id == 24:
        # type -> name -> language -> data entry
        _, names = next(entries(base + (target & 0x7FFFFFFF)))
        _, languages = next(entries(base + (names & 0x7FFFFFFF)))
        rva, size = struct.unpack_from("<II", data, base + languages)
        manifest = data[offset_of(rva):offset_of(rva) + size]
print(manifest.decode("utf-8"))
