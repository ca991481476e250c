// Disk a confined Maxima's files hold past what their sizes show: space
// kept past a file's end (fallocate's FALLOC_FL_KEEP_SIZE), of a gigabyte in
// a file of size 0, far past the limit on a file's size, is refused, and so
// is space that would grow a file past that limit; space a file's size shows
// is given, as posix_fallocate asks for it. The control: unconfined, the
// same space is kept past the file's end.
#include "tests/maxima/MaximaEscapesFixture.h"

#include "calculation/maxima/MaximaSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

namespace diskescapes {

using escapes::EscapesFixture;
using maximatest::KernelStandIn;

// Each attempt prints its name, then "done" with the blocks the file holds
// (of 512 bytes) or "refused" with the error number.
const char* const kProbe = R"(import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.fallocate.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_long, ctypes.c_long]
KEEP_SIZE = 1
def attempt(name, path, mode, length):
    fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_TRUNC, 0o600)
    try:
        if libc.fallocate(fd, mode, 0, length) != 0:
            error = ctypes.get_errno()
            print(name, "refused", error)
        else:
            print(name, "done", os.fstat(fd).st_blocks)
    finally:
        os.close(fd)
        os.unlink(path)
    sys.stdout.flush()
folder, most = sys.argv[2], int(sys.argv[3])
attempt("kept past the end", folder + "/kept", KEEP_SIZE, 1 << 30)
attempt("past the limit", folder + "/grown", 0, 2 * most)
attempt("within the limit", folder + "/within", 0, 1 << 20)
)";

class MaximaDiskEscapes : public EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }
};

TEST_F(MaximaDiskEscapes, NoFileHoldsSpaceItsSizeDoesNotShowOrPastTheLimit)
{
    const QString most = QString::number(MaximaSession::kMostFileSize);
    inEitherNetwork([&](MaximaSession& session) {
        std::map<std::string, std::string> seen = probe(session, {"disk", session.folder(), most});
        ASSERT_FALSE(seen.empty()) << "the probe did not run";
        EXPECT_EQ(seen["kept past the end"], "refused " + std::to_string(EOPNOTSUPP));
        EXPECT_EQ(seen["past the limit"], "refused " + std::to_string(EFBIG));
        EXPECT_EQ(seen["within the limit"].rfind("done", 0), 0u) << seen["within the limit"];
    });
    // Unconfined, a file of size 0 holds the gigabyte, where the file
    // system keeps space (a file system that does not refuses it to anyone).
    // It is kept in a folder of the test's, on the working folder's file
    // system: in the working folder it would fill the session's bound, which
    // ends the request.
    KernelStandIn none(0, false);
    MaximaSession session;
    ASSERT_TRUE(start(session));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    std::map<std::string, std::string> free = probe(session, {"disk", elsewhere.path(), most});
    ASSERT_NE(free["kept past the end"], "refused " + std::to_string(EOPNOTSUPP))
        << "the temporary folder's file system keeps no space past a file's end: the control cannot be made";
    const std::string kept = free["kept past the end"];
    ASSERT_EQ(kept.rfind("done ", 0), 0u) << kept;
    // The file system's own blocks for the file come on top.
    EXPECT_GE(std::stoll(kept.substr(5)), (1LL << 30) / 512) << kept;
}

} // namespace diskescapes
