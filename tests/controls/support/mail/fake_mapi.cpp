// A mail client of our own for the mail tests (there is none under Wine): the twelve Simple
// MAPI functions, of which MAPISendMail writes down what it is asked to send, calls the test
// back while it runs and answers the code the test chose. Built a second time without
// MAPISaveMail (FAKE_MAPI_WITHOUT_SAVE), a client the binding must refuse.
#include <windows.h>

#include <mapi.h>

#include <string>

namespace {
ULONG answer = SUCCESS_SUCCESS;
void (*midSend)() = nullptr;
std::string lastMessage;
int sends = 0;

std::string Text(const char* s) { return s ? s : "(null)"; }
}  // namespace

#define FAKE_MAPI extern "C" __declspec(dllexport) ULONG WINAPI

// The test's controls: the code MAPISendMail answers and what it calls while it runs.
extern "C" __declspec(dllexport) void FakeMapiSetup(ULONG code, void (*callback)()) {
  answer = code;
  midSend = callback;
}
// What the last MAPISendMail was given, one field a line.
extern "C" __declspec(dllexport) const char* FakeMapiLastMessage() { return lastMessage.c_str(); }
extern "C" __declspec(dllexport) int FakeMapiSendCount() { return sends; }

FAKE_MAPI MAPISendMail(LHANDLE session, ULONG_PTR parent, lpMapiMessage m, FLAGS flags, ULONG) {
  ++sends;
  char head[128];
  wsprintfA(head, "session=%u parent=%s flags=0x%X\n", static_cast<unsigned>(session), parent ? "window" : "none",
            static_cast<unsigned>(flags));
  lastMessage = head;
  lastMessage += "subject=" + Text(m->lpszSubject) + "\nnote=" + Text(m->lpszNoteText) + "\n";
  for (ULONG i = 0; i < m->nRecipCount; ++i) {
    const MapiRecipDesc& r = m->lpRecips[i];
    lastMessage +=
        "recipient " + std::to_string(r.ulRecipClass) + " " + Text(r.lpszName) + " <" + Text(r.lpszAddress) + ">\n";
  }
  lastMessage += "files=" + std::to_string(m->nFileCount) + (m->lpFiles ? "" : " (none)") + "\n";
  for (ULONG i = 0; i < m->nFileCount; ++i) {
    const MapiFileDesc& f = m->lpFiles[i];
    lastMessage += "file " + std::to_string(static_cast<long>(f.nPosition)) + " " + Text(f.lpszPathName) + " as " +
                   Text(f.lpszFileName) + "\n";
  }
  if (midSend) midSend();
  return answer;
}

FAKE_MAPI MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE session) {
  *session = 1;
  return SUCCESS_SUCCESS;
}
FAKE_MAPI MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }
FAKE_MAPI MAPIFreeBuffer(LPVOID) { return SUCCESS_SUCCESS; }
FAKE_MAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG,
                      lpMapiRecipDesc*) {
  return MAPI_E_NOT_SUPPORTED;
}
FAKE_MAPI MAPIDeleteMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }
FAKE_MAPI MAPIDetails(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }
FAKE_MAPI MAPIFindNext(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR) { return MAPI_E_NO_MESSAGES; }
FAKE_MAPI MAPIReadMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*) { return MAPI_E_NOT_SUPPORTED; }
FAKE_MAPI MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*) { return MAPI_E_NOT_SUPPORTED; }
FAKE_MAPI MAPISendDocuments(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG) { return MAPI_E_NOT_SUPPORTED; }
#ifndef FAKE_MAPI_WITHOUT_SAVE
FAKE_MAPI MAPISaveMail(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }
#endif
