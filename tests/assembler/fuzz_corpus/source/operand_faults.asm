; Operand lists that break off, data-pointer aliases, words over written bytes.
MM	MACRO	X
	add	a,X
	ENDM
	add	a,,
	mov	a,#IFLAG
	mov	@r2,,"skipped"
	anl	c,)
	djnz	r0,,
	djnz	,$
	cjne	r1,#5,,x
	cjne	@r1,'ab',
	add	a,r0,,junk
	nop	nop
	inc	(1
	movx	@dptr,qq
	movc	qq,@/dptr++
	movx	@dptr,qq+1
	MM	,
	org	10h
	db	0bbh
	org	10h
	dw	5678h, 1
	end
