; Looks up the squares of 0 to 7 in a code table with MOVC and keeps them in
; internal RAM.
count   equ 8
        dseg at 40h
squares: ds count
        cseg at 0
        ljmp start
        org 20h
start:  mov dptr,#table
        mov r0,#squares
        mov r1,#0
next:   mov a,r1
        movc a,@a+dptr
        mov @r0,a
        inc r0
        inc r1
        cjne r1,#count,next
done:   sjmp done
table:  db 0, 1, 4, 9, 16, 25, 36, 49
        end
