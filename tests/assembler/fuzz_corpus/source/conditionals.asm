; Every conditional form with its true and false branches, and nesting.
KNOWN	EQU 1
	IF 1
	mov a,#1
	ELSE
	mov a,#2
	ENDIF
	IF 0
	mov a,#3
	ELSEIF 1
	mov a,#4
	ELSEIF 1
	mov a,#5
	ELSE
	mov a,#6
	ENDIF
	IFN 1
	mov a,#7
	ELSEIFN 0
	mov a,#8
	ENDIF
	IFB < >
	mov r0,#1
	ENDIF
	IFB <x>
	mov r0,#2
	ELSEIFNB <x>
	mov r0,#3
	ENDIF
	IFNB <>
	mov r0,#4
	ELSEIFB <>
	mov r0,#5
	ENDIF
	IFDEF KNOWN
	mov r1,#1
	ENDIF
	IFNDEF KNOWN
	mov r1,#2
	ELSEIFDEF NONE
	mov r1,#3
	ELSEIFNDEF NONE
	mov r1,#4
	ENDIF
	#IF 0
	mov r2,#1
	#ELIF KNOWN
	mov r2,#2
	#ELSE
	mov r2,#3
	#ENDIF
	#IFDEF NONE
	mov r2,#4
	#ELSE
	mov r2,#5
	#ENDIF
	#IFNDEF NONE
	mov r2,#6
	#ENDIF
	.IF 0
	mov r3,#1
	.ELSE
	mov r3,#2
	.ENDIF
	IF 1
	IF 0
	mov r4,#1
	ELSE
	mov r4,#2
	ENDIF
	ENDIF
	IF 0
	IF 1
	mov r4,#3
	ELSE
	mov r4,#4
	ENDIF
DIFFER	EQU 1
	mov r4,#5
	ENDIF
	mov r4,#6
	ENDIF
	end
