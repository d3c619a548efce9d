#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# compare_cases.py LINUX_TABLE WINDOWS_TABLE: two force_table outputs set side by side. Counts
# the forces whose bits differ (and by how many units in the last place at most), and fails
# when anything a user sees differs: the result text, verdict, newtons or heaviest safe object.
import sys

bits = visible = most = count = 0
with open(sys.argv[1]) as linux, open(sys.argv[2]) as windows:
    for count, (a, b) in enumerate(zip(linux, windows), 1):
        x, y = a.rstrip("\n").split("\t"), b.rstrip("\n").split("\t")
        if x[1] != y[1]:
            bits += 1
            most = max(most, abs(int(x[1], 16) - int(y[1], 16)))
        if x[:1] + x[2:] != y[:1] + y[2:]:
            visible += 1
            if visible <= 5:
                print("        differs:", a.strip(), "|", b.strip())
share = 100 * bits / count if count else 0
print(f"  ..    {count} cases: {bits} forces differ in their bits ({share:.3f} %, "
      f"at most {most} ulp); {visible} differ in what a user sees")
sys.exit(1 if visible or count == 0 else 0)
