 db 9
 $include(/dev/stdin)
 db 4
 end
