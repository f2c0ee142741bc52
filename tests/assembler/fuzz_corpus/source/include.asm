; The scratch include file: a macro, an IF it leaves open, no END.
INCFLAG	EQU 1
	$include(inc.asm)
	INCM 5
	ENDIF
	#include "inc.asm"
	INCM <1,2>
	.include (inc.asm)
	end
