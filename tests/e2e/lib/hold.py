# Holds a process in a trace stop until a line comes on standard input, then
# lets it go. A trace stop is undone by no signal but a kill, unlike a stop
# signal, which a later continue undoes. Prints "held" once the process is
# held: once it has taken the trace stop, or, where the editor holds it
# frozen in its control group between requests, once the trap waits for it
# (a frozen process takes the trap as it is thawed, before any of its code
# runs). Fails, saying why, when it cannot be held.
# Usage: python3 hold.py <pid>
import ctypes
import os
import sys
import time

PTRACE_DETACH = 17
PTRACE_SEIZE = 0x4206
PTRACE_INTERRUPT = 0x4207
WALL = getattr(os, "__WALL", 0x40000000)

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long
pid = int(sys.argv[1])


def ptrace(request, data=0):
    if libc.ptrace(request, pid, None, ctypes.c_void_p(data)) != 0:
        error = ctypes.get_errno()
        sys.exit(f"process {pid} could not be held: {os.strerror(error)}")


def frozen():
    """Whether the process's control group (version 2) is frozen."""
    try:
        with open(f"/proc/{pid}/cgroup") as groups:
            group = next(line[3:].strip() for line in groups if line.startswith("0::"))
        with open("/proc/self/mountinfo") as mounts:
            for line in mounts:
                fields, _, kind = line.partition(" - ")
                if kind.startswith("cgroup2 ") and fields.split()[3] == "/":
                    with open(fields.split()[4] + group + "/cgroup.events") as events:
                        return "frozen 1" in events.read().split("\n")
    except (OSError, StopIteration, IndexError):
        pass
    return False


ptrace(PTRACE_SEIZE)
ptrace(PTRACE_INTERRUPT)
trapped = False
while not trapped and not frozen():
    trapped = os.waitpid(pid, WALL | os.WNOHANG)[0] == pid
    if not trapped:
        time.sleep(0.001)
print("held", flush=True)
sys.stdin.readline()
if not trapped:
    os.waitpid(pid, WALL)
ptrace(PTRACE_DETACH)
