X EQU (1 SHL 33) / (0 - 1) MOD 0FFh + 'AB' - "C"
Y EQU 20H.3 + LOW HIGH -1
#include <none.inc>
