 nop
 ds 7FFFFFFFh
 db 1, "ab"
 ds 1
 sjmp $
 ds -100
 xseg at 7FFFFFFFh
 ds 1
 cseg
 org 0FFFEh
 db 1,2,3,4,5
 ljmp 0
 ds 2
 end
