// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The one way the program starts: main(), the tests and the probes all go through here, so
// what they exercise is what a user runs.
#pragma once

class StartScreen;

namespace kovapp {

// Everything main() sets up once the QApplication exists: the application's name and
// desktop identity, Qt's own texts in Spanish, and the font substitutions the windows rely on.
void prepareApplication();

// Shows the start screen maximized, as the program opens; it deletes itself on closing.
StartScreen *showStartScreen();

// prepareApplication(), showStartScreen(), then the event loop until the last window closes.
int run();

} // namespace kovapp
