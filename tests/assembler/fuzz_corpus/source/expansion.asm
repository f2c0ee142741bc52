; Nested includes, macros calling macros, LOCAL labels over several calls,
; repeat blocks with conditionals inside, EXITM.
ADDK	MACRO X, Y
	LOCAL AGAIN, DONE
AGAIN:	mov a,#X&1		; X&1 pastes the argument before the 1
	add a,#Y ;; a note left out of the recorded body
	jz DONE
	sjmp AGAIN
DONE:	nop
	ENDM
TWICE	MACRO V
	ADDK V,2
	ADDK V,%V+1
	ENDM
	TWICE 5
	TWICE <7>
COUNT	SET 0
	REPT 4
COUNT	SET COUNT + 1
	IF COUNT MOD 2
	inc a
	ELSE
	dec a
	ENDIF
	ENDM
	REPT 2
	LOCAL SPIN
SPIN:	djnz r0,SPIN
	ENDM
EARLY	MACRO N
	mov r1,#N
	IF N > 1
	EXITM
	ENDIF
	mov r2,#N
	ENDM
	EARLY 1
	EARLY 2
	REPT 0
	nop
	ENDM
	end
