; Fills a buffer in internal RAM with the numbers 0 to 15.
        dseg at 30h
buffer: ds 16                   ; the buffer the loop fills
        cseg at 0
start:  mov r0,#buffer
        mov r2,#16
        clr a
fill:   mov @r0,a
        inc r0
        inc a
        djnz r2,fill
done:   sjmp done
        end
