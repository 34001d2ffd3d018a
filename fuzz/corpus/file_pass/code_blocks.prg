FUNCTION f
b := {|x|
  IF x
}
AEval( a, {||
   }, {|y|
  x()
} )
