; Controls that switch the listing on and off.
$DATE(2009/06/01) TITLE(Listing switches)
$PAGELENGTH(40) PAGEWIDTH(100) NOSYMBOLS
        nop                     ; listed
$NOLIST
        nop                     ; hidden
$LIST
        nop                     ; listed again
$SAVE
$NOLIST
$SAVE
$LIST
        nop                     ; listed inside the inner pair
$RESTORE
        nop                     ; hidden by the outer pair
$RESTORE
TWO     MACRO
        inc     a
        EXITM
        ENDM
$NOGEN
        TWO                     ; call listed, EXITM not
$GENONLY
        TWO                     ; call hidden
$GEN
        TWO                     ; call and EXITM listed
$NOCOND
        IF 0
        nop                     ; skipped, hidden
        ENDIF
$CONDONLY
        IF 1
        nop                     ; taken
        ELSE
        nop                     ; skipped, hidden
        ENDIF
$COND
        IF 0
        nop                     ; skipped, listed
        ENDIF
        end
