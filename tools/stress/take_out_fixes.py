# Takes each fix of the table out in turn, rebuilds the test programs that should catch it,
# runs them, reports which cases failed, and puts the fix back:
#   python3 tools/stress/take_out_fixes.py [KEY...]     (keys: a, b, c1, c2, d1, d2, d3)
import os, subprocess, sys, re
TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
M = [
 ("a: no FileNotLoaded for a Write without a file", "programmer/app/Unit_CmdLine.cpp",
  "  record.bWRITE = false;\n  record.NotDone.Add(TRunFailure::FileNotLoaded);\n", "  record.bWRITE = false;\n",
  ["cmdline_test", "main_window_test", "main_window_sample"], "^(cmdline_test|main_window_test_automation|end_to_end_lines)$"),
 ("b: lines taken while closing", "programmer/app/MainInstance.cpp",
  "  if (!closePending_) TakeWaitingHandOver();", "  TakeWaitingHandOver();",
  ["instance_test", "main_window_test", "program_main_test"], "^(instance_test|main_window_test_automation|program_main_test)$"),
 ("c1: no work count around Reload", "programmer/app/MainFiles.cpp",
  "    BeginWork();\n    TScopeGuard end([this] { EndWork(); });\n    LoadImage(Side, name);", "    LoadImage(Side, name);",
  ["main_window_test"], "^main_window_test_files$"),
 ("c2: no work count around a named load (history)", "programmer/app/MainFiles.cpp",
  "bool TForm_MAIN::LoadNamed(const THexSide& Side, const std::string& FileName) {\n  BeginWork();\n  TScopeGuard end([this] { EndWork(); });\n",
  "bool TForm_MAIN::LoadNamed(const THexSide& Side, const std::string& FileName) {\n",
  ["main_window_test"], "^main_window_test_files$"),
 ("d1: label focus control CanFocus", "classlib/StdCtrls.cpp",
  "          focusControl_->CanFocusByKey()) {", "          focusControl_->CanFocus()) {",
  ["toolbar_keys_test"], "^toolbar_keys_test$"),
 ("d3: button access key CanFocus", "classlib/StdCtrls.cpp",
  "    case CM_DIALOGCHAR:\n      if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocusByKey()) {\n        Click();",
  "    case CM_DIALOGCHAR:\n      if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocus()) {\n        Click();",
  ["toolbar_keys_test"], "^toolbar_keys_test$"),
 ("d2: button Enter/Escape CanFocus", "classlib/StdCtrls.cpp",
  "          KeyDataToShiftState(m.LParam).Empty() && CanFocusByKey()) {", "          KeyDataToShiftState(m.LParam).Empty() && CanFocus()) {",
  ["toolbar_keys_test"], "^toolbar_keys_test$"),
]
only = sys.argv[1:] 
for name, f, old, new, targets, regex in M:
    if only and name[:2].rstrip(':') not in only: continue
    p = TOP + "/" + f
    s = open(p).read()
    n = s.count(old)
    if n < 1:
        print(name, "PATTERN NOT FOUND", flush=True); continue
    open(p, "w").write(s.replace(old, new, 1))
    try:
        b = subprocess.run(["cmake", "--build", "--preset", "win64", "-j", "6", "--target"] + targets, cwd=TOP, capture_output=True, text=True)
        if b.returncode:
            print(name, "BUILD FAILED", b.stdout[-2000:], flush=True); continue
        t = subprocess.run(["ctest", "--preset", "win64", "-R", regex, "--timeout", "900"], cwd=TOP, capture_output=True, text=True)
        fails = re.findall(r"\d+ - (\S+) \(", t.stdout)
        log = open(TOP + "/build/win64/Testing/Temporary/LastTest.log").read()
        failed_cases = sorted(set(re.findall(r"\[  FAILED  \] (\S+)", log)))
        print(name, "=> ctest rc", t.returncode, "failed entries", fails, "cases", failed_cases, flush=True)
        open("/tmp/take_out_" + name[:2].rstrip(':') + ".log", "w").write(log)
    finally:
        open(p, "w").write(s)
subprocess.run(["cmake", "--build", "--preset", "win64", "-j", "6"], cwd=TOP, capture_output=True)
print("restored and rebuilt", flush=True)
