// A second process for the mutex tests: creates (or opens) the named mutex owning it,
// signals the ready event, and when the go event comes ends without releasing it, so the
// mutex is abandoned.
//   wbr_mutex_holder <mutex name> <ready event> <go event>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HANDLE mutex = CreateMutexA(nullptr, TRUE, argv[1]);
  if (!mutex || WaitForSingleObject(mutex, 60000) > WAIT_ABANDONED) return 3;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
  HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
  if (!ready || !go) return 4;
  SetEvent(ready);
  WaitForSingleObject(go, 60000);
  return 0;
}
