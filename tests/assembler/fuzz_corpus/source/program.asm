COUNT EQU 10
start: mov a,#COUNT
loop: djnz r0,loop
 sjmp start
 mov c,acc.3
 end
