// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the tests and the probes share: reading this process's memory and following the focus.
#pragma once

#include <QString>

namespace kovtest {

// A line of /proc/self/status ("VmRSS", "VmHWM"), in kilobytes; -1 where it cannot be read.
long statusKb(const char *key);
inline long residentKb()
{
    return statusKb("VmRSS");
}
inline long peakResidentKb()
{
    return statusKb("VmHWM");
}
// Starts a new peak from what is resident now (Linux); false where the peak cannot be reset.
bool resetPeakResident();

// The objectName of the widget that has the keyboard focus; empty when none has.
QString focusedName();
// Runs the event loop until the named control has the focus; false after the timeout.
bool waitForFocus(const char *name, int timeoutMs = 5000);

} // namespace kovtest
