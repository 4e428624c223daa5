// The start the benchmarks that open windows share: painted off the screen
// unless a platform is asked for, the stream of result lines, and the
// company of the first two arguments (see companyArgs).
#pragma once

#include "BenchCompany.h"

#include <QApplication>

namespace savu::bench {

struct OffscreenUnlessAsked {
    OffscreenUnlessAsked()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// Made first in main; the platform is chosen before the application starts.
struct WindowBench : OffscreenUnlessAsked {
    WindowBench(int& argc, char** argv)
        : app(argc, argv)
        , company(companyArgs(argc, argv, dir))
    {
    }
    QApplication app;
    QTextStream out { stdout };
    QTemporaryDir dir;
    CompanyArgs company;
};

} // namespace savu::bench
