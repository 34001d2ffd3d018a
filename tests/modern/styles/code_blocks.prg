// Multi-line code blocks as their authors lay them out: the body one level in, under the {|
// or further, the } at the opening line's column or at the body's; the lines that break the
// style are the ones moved.
FUNCTION Main()

   LOCAL bShow := {| x |
      IF x > 0
         ? x
      ENDIF
      RETURN x
   }
   LOCAL bAdd := ;
      {| cName |
         LOCAL cLib
         FOR EACH cLib IN aLibs
            IF ! cLib $ hNeeded
               hNeeded[ cLib ] := {}
            ENDIF
         NEXT
         RETURN NIL
         }

   AEval( aItems, {| x, n |
                     Total( x, n )
                     AEval( x, {| y |
                        ? y
                        } )
                  } )

      hb_WAEval( {||
            IF Used()
         ? Alias()
            ENDIF
            RETURN .T.
         } )

   bPaint := {| o |
   o:Paint()
   RETURN NIL
      }

   bKey := {| k | ;
            Keys( k ) }

   RETURN Eval( bShow, 1 )
