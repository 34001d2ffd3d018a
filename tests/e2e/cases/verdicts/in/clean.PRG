* clean program
DO WHILE .T.
  do case
  case a
    for i = 1 to 3
    ? i
    next
  otherwise
    if x
    y()
    elseif z
    else
    endif
  endcase
enddo
