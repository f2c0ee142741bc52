; Paged listing: definitions by type, reservations, data lines, errors,
; include and macro levels, and enough macro depth to reach page 10.
NUMBR	EQU	1234h
ACCU	EQU	A
REG3	EQU	R3
LATER	EQU	NEVER
FLAGB	BIT	20h.3
ENTRY	CODE	0100h
PORT	DATA	90h
SCRATCH	IDATA	80h
BUFFER	XDATA	8000h
STORE	EDATA	0200h
TABLEF	FDATA	0010h
TOOBIG	DATA	123h
STEPS	SET	3
STEPS	SET	STEPS * 2
; A comment of exactly one hundred characters, which a 72-column page cuts to its first forty ......
	DSEG	AT 30h
VARS:	DS	8
	ISEG	AT 0C0h
STACK:	DS	20h
	BSEG	AT 10h
BITS:	DBIT	5
	XSEG	AT 1000h
XBUF:	DS	100h
	FSEG	AT 0
FTAB:	DB	0AAh, 55h
	CSEG	AT 0
	ljmp	start
TWO:	DB	1, 2
FOUR:	DB	1, 2, 3, 4
FIVE:	DB	"ABCDE"
NINE:	DB	1, 2, 3, 4, 5, 6, 7, 8, 9	; nine bytes and a comment that runs long
WORDS:	DW	1234h, 5678h, 9ABCh
	ORG	TWO
	DB	0EEh, 0FFh	; overlapping bytes show the earlier ones
	ORG	40h
start:	mov	a,#NUMBR
	mov	a,#missing
	#include "listing_paged.inc"
	ljmp	start
	USING	2
	USING	0
	REPT	42
	DB	1, 2, 3, 4, 5, 6, 7, 8, 9
	ENDM
DEEP	MACRO	N
	IF	N < 101
	DEEP	%N+1
	ENDIF
	ENDM
	DEEP	1
	end
