# Holds a process in a trace stop until a line comes on standard input, then
# lets it go. A trace stop is undone by no signal but a kill, unlike a stop
# signal, which a later continue undoes. Prints "held" once the process is
# held; fails, saying why, when it cannot be.
# Usage: python3 hold.py <pid>
import ctypes
import os
import sys

PTRACE_DETACH = 17
PTRACE_SEIZE = 0x4206
PTRACE_INTERRUPT = 0x4207

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long
pid = int(sys.argv[1])


def ptrace(request, data=0):
    if libc.ptrace(request, pid, None, ctypes.c_void_p(data)) != 0:
        error = ctypes.get_errno()
        sys.exit(f"process {pid} could not be held: {os.strerror(error)}")


ptrace(PTRACE_SEIZE)
ptrace(PTRACE_INTERRUPT)
os.waitpid(pid, getattr(os, "__WALL", 0x40000000))
print("held", flush=True)
sys.stdin.readline()
ptrace(PTRACE_DETACH)
