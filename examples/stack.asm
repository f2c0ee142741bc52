; Adds a table of 16-bit words in a subroutine that keeps its registers on the
; stack; the sum lands in internal RAM, high byte first.
        dseg at 50h
sum:    ds 2
        iseg at 60h
stack:  ds 16                   ; the stack grows upwards from here
        cseg at 0
        using 0
start:  mov sp,#stack-1
        mov r3,#5               ; must survive the call
        mov dptr,#words
        mov r2,#(words_end-words)/2
        lcall add_words
        mov sum,r6
        mov sum+1,r7
done:   sjmp done

; Sums R2 words at DPTR into R6:R7 (high:low).
add_words:
        push acc
        push ar3
        mov r6,#0
        mov r7,#0
word:   clr a
        movc a,@a+dptr          ; high byte
        mov r3,a
        inc dptr
        clr a
        movc a,@a+dptr          ; low byte
        inc dptr
        add a,r7
        mov r7,a
        mov a,r3
        addc a,r6
        mov r6,a
        djnz r2,word
        pop ar3
        pop acc
        ret

words:  dw 1234h, 0100h, 0ABCh, 0001h
words_end:
        end
