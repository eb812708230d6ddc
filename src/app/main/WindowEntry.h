// What the program hands to the window's library. Only plain C types cross, because the
// program and the library each carry their own copy of the Qt-free code.
#pragma once

extern "C" {

struct QuilletWindowStart {
    int nQtArgc;                ///< the program's name and the words Qt may take options from
    char** apQtArgv;            ///< nQtArgc words, then a null pointer
    int nLiteralCount;          ///< words after "--": path words Qt never sees
    char** apLiteralWords;
    const char* pszScreenshot;  ///< --screenshot FILE, or "" for none
};

/// Runs the main window until it is closed; returns the program's exit status.
int quillet_window_main(const QuilletWindowStart* start);
using QuilletWindowMainFn = int (*)(const QuilletWindowStart*);

}  // extern "C"

/// Said after every way the window can fail to find a display.
inline constexpr char QUILLET_NO_DISPLAY_ADVICE[] =
    "Start it from a desktop session, or see \"quillet --help\".\n";
