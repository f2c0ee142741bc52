$TITLE(My (big) title) NOLIST
X SET 1
X SET X+1 ; c
#error "bad" X 5
ifb < >
m macro a, b
 db "ab\n", 0
 end
