; A macro that calls itself twice, with a faulty line in its body.
R	MACRO
	mov q,#1
	R
	R
	ENDM
	R
	REPT 1000000
	nop
	ENDM
	end
