a
b

  
@x
c