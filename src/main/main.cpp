// hullpeel: the convex layer of every point of a 3-d point set, by running
// qhull once per layer. Usage: hullpeel QHULL_PREFIX POINT_FILE
#include <new>
#include <string>
#include <vector>

#include "base/failures.h"
#include "main/driver.h"
#include "main/report.h"
#include "process/signals.h"

int main(int argc, char** argv) {
    setProgramName(argc > 0 ? argv[0] : "");
    installStartupInterruptHandler(interruptedLine(), kInterruptedStatus);
    try {
        runDriver(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const ErrorCall& failure) {
        return endRunFailed(failure.text);
    } catch (const IOError& failure) {
        return endRunFailed(renderIOError(failure));
    } catch (const std::bad_alloc&) {
        return endRunFailed(renderIOError(outOfMemory()));
    } catch (const std::exception& failure) {
        return endRunFailed(failure.what());
    }
    return endRunNormally();
}
