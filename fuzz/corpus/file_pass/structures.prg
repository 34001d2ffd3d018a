if x
  y = 1
   do while .t.
enddo
  ENDIF
DO CASE
case a
? 1
otherwise
? 2
endcase
for i=1 to 3
  next
ELSEIF z
else
ENDI
