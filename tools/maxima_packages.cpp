// Compiles every share package the program loads into a package folder, the
// way the editor compiles one on its first use, several side by side. The
// build runs it for the tests' own folder, so no test compiles a package and
// no test depends on what an earlier run left in a user's cache.
//
//   maxima_packages FOLDER
//       Prepares each package of the program's table in FOLDER (the layout of
//       MaximaPackageCache) and, when all went well, writes FOLDER/prepared.
//       Where maxima is not on the search path there is nothing to prepare:
//       it says so and succeeds, writing nothing.
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaPackageCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

// Each is one Lisp and a C compiler at a time; the longest are given out
// first, so that the others fill the time they take.
const char* const kLongest[] = {"lapack", "hompack", "affine", "descriptive", "minpack"};

// A compilation that shows no progress for this long has failed.
constexpr int kLimitMs = 600000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: maxima_packages FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("maxima"));
    if (program.isEmpty()) {
        std::printf("maxima_packages: maxima is not on the search path; no package prepared\n");
        return 0;
    }
    std::vector<std::string> packages;
    for (const char* longest : kLongest)
        packages.push_back(longest);
    std::set<std::string> all;
    for (int i = 0; i < MaximaAllowList::kPackageFunctionCount; ++i)
        all.insert(MaximaAllowList::kPackageFunctions[i].package);
    for (const std::string& package : all)
        if (std::find(packages.begin(), packages.end(), package) == packages.end())
            packages.push_back(package);
    packages.erase(std::remove_if(packages.begin(), packages.end(),
                                  [&all](const std::string& package) { return !all.count(package); }),
                   packages.end());

    QFile::remove(folder + QStringLiteral("/prepared"));
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex output;
    QElapsedTimer clock;
    clock.start();
    auto work = [&] {
        for (size_t i = next++; i < packages.size(); i = next++) {
            QElapsedTimer took;
            took.start();
            const QString why = MaximaPackageCache(folder).prepare(program, packages[i], kLimitMs, nullptr,
                                                                   [&failed] { return failed.load(); });
            std::lock_guard<std::mutex> lock(output);
            if (!why.isEmpty()) {
                std::fprintf(stderr, "maxima_packages: %s: %s\n", packages[i].c_str(),
                             why.toLocal8Bit().constData());
                failed = true;
            } else {
                std::printf("maxima_packages: %s in %.1f s\n", packages[i].c_str(),
                            double(took.elapsed()) / 1000);
            }
        }
    };
    // As many as the cores this process may use (a CI run pins it to a few).
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const unsigned usable = sched_getaffinity(0, sizeof cores, &cores) == 0
                                ? unsigned(CPU_COUNT(&cores))
                                : std::thread::hardware_concurrency();
    const unsigned workers = std::max(1U, std::min(usable, 4U));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    if (failed)
        return 1;
    QFile stamp(folder + QStringLiteral("/prepared"));
    if (!stamp.open(QIODevice::WriteOnly))
        return 1;
    std::printf("maxima_packages: %zu packages in %.1f s\n", packages.size(), double(clock.elapsed()) / 1000);
    return 0;
}
