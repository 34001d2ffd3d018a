FOR i
x
NEXT
