// A module for the system loader's audit interface (LD_AUDIT): the library
// named by TARVOLIN_HIDDEN_LIBRARY (a file name such as liblapack.so.3) is
// never found, as on a machine where it is not installed. The start-up test
// runs the editor so, to see what a missing dependency does to it.
#include <link.h>

#include <cstdlib>
#include <cstring>

extern "C" unsigned int la_version(unsigned int)
{
    return LAV_CURRENT;
}

// Called for the name asked for (LA_SER_ORIG) and then for every path tried;
// null skips that path. The name itself is let through, so that the loader
// looks everywhere, finds nothing and names the library in its message.
extern "C" char* la_objsearch(const char* name, uintptr_t*, unsigned int flag)
{
    if (flag == LA_SER_ORIG)
        return const_cast<char*>(name);
    const char* hidden = std::getenv("TARVOLIN_HIDDEN_LIBRARY");
    const char* slash = std::strrchr(name, '/');
    const char* file = slash ? slash + 1 : name;
    if (hidden && *hidden && std::strcmp(file, hidden) == 0)
        return nullptr;
    return const_cast<char*>(name);
}
