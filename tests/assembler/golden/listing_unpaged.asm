; Extended memory without paging: six-digit addresses, wider code column, no form feeds, and a long line kept whole in the listing.
FAR	CODE	12345h
BIG	EQU	0ABCDEFh
STORE	EDATA	10200h
PORT	DATA	90h
FLAG	BIT	21h.0
NOWHERE	EQU	UNKNOWN
	DSEG	AT 40h
VARS:	DS	4
	BSEG	AT 8
BITS:	DBIT	3
	XSEG	AT 2000h
XBUF:	DS	10h
	CSEG	AT 1000h
start:	mov	a,#12h
	ecall	FAR
	ljmp	start
	mov	a,#missing
SHORT:	DB	1, 2
LONG:	DB	1, 2, 3, 4, 5, 6, 7, 8, 9
TWICE	MACRO	V
	mov	a,#V
	mov	a,#V
	ENDM
	TWICE	3
	end
