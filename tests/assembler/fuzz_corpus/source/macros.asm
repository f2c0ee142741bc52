; LOCAL, '&' pasting, EXITM, argument forms, nested definitions, REPT with LOCAL
PASTE	MACRO X, Y
	LOCAL L1, L2
L1:	mov a,#X&Y
	db "X&X", 'Y', &X
	jz L2
L2:	sjmp L1	;; not recorded
	IFB <Y>
	EXITM
	ENDIF
	mov r0,#Y
	ENDM
OUTER	MACRO N
INNER	MACRO
	nop
	ENDM
	REPT N
	LOCAL SPIN
SPIN:	djnz r7,SPIN
	ENDM
	ENDM
	PASTE 1,2
	PASTE 3
	PASTE <4,5>, !;
	PASTE %3*4+1, ,
	OUTER 2
	INNER
	REPT 3
	REPT 2
	PASTE 7,8
	ENDM
	ENDM
	LOCAL BAD
	ENDM
	end
