; Page controls: titles, dates, ejects and page sizes.
$PAGEWIDTH(76) PAGELENGTH(16)
$DATE(1999/12/31)
$TITLE(Start)
$XREF NOBUILTIN
START:  sjmp    NEXT
$EJECT
$TITLE(Middle)
NEXT:   nop
        sjmp    START
$EJ
$TT(End, with a title far too long for the room the header leaves)
        nop
$NOLIST
$EJECT                          ; hidden, yet the page ends after the next listed line
        nop
$LIST
        sjmp    NEXT
        end
