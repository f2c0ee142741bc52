; A small program with a forward reference, a SET symbol, an error
; marked in the listing and a bit address.
COUNT   EQU     10
STEP    SET     1
STEP    SET     STEP + 1
start:  mov     a,#COUNT
        mov     r0,#LOW(table)
loop:   djnz    r0,loop
        sjmp    start
        mov     a,fwd
        mov     c,acc.3
        mov     a,#missing
table:  nop
fwd     equ     30h
        end
