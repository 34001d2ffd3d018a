// config_ini.prg
// Reads and writes the settings file (INI format).
//
//   [section]
//   key = value        ; comment
//   # also a comment
//
// Values are kept as strings; IniGetN()/IniGetL() convert them.

#include "fileio.ch"

#define INI_COMMENTS  ";#"

STATIC s_hIni   := NIL
STATIC s_cFile  := ""
STATIC s_lDirty := .F.

FUNCTION IniLoad( cFile )

  LOCAL cText, aLines, cLine
  LOCAL cSection := "MAIN"
  LOCAL nEq, nPos

  s_hIni  := { => }
  s_cFile := cFile
  hb_HCaseMatch( s_hIni, .F. )
  s_hIni[ cSection ] := { => }

  IF ! hb_FileExists( cFile )
    RETURN .F.
  ENDIF

  cText  := StrTran( hb_MemoRead( cFile ), Chr( 13 ), "" )
  aLines := hb_ATokens( cText, Chr( 10 ) )

  FOR EACH cLine IN aLines
    cLine := AllTrim( cLine )

    IF Empty( cLine ) .OR. Left( cLine, 1 ) $ INI_COMMENTS
      LOOP
    ENDIF

    IF Left( cLine, 1 ) == "[" .AND. Right( cLine, 1 ) == "]"
      cSection := Upper( AllTrim( SubStr( cLine, 2, Len( cLine ) - 2 ) ) )
      IF ! hb_HHasKey( s_hIni, cSection )
        s_hIni[ cSection ] := { => }
        hb_HCaseMatch( s_hIni[ cSection ], .F. )
      ENDIF
      LOOP
    ENDIF

    nEq := At( "=", cLine )
    IF nEq == 0
      LOOP   // not a key line, ignore it
    ENDIF

    // strip a trailing comment, but not one inside quotes
    nPos := Len( cLine )
    WHILE nPos > nEq
      IF SubStr( cLine, nPos, 1 ) == ";" .AND. ! '"' $ SubStr( cLine, nEq )
        cLine := RTrim( Left( cLine, nPos - 1 ) )
      ENDIF
      nPos--
    ENDWHILE

    s_hIni[ cSection ][ AllTrim( Left( cLine, nEq - 1 ) ) ] := ;
        Unquote( AllTrim( SubStr( cLine, nEq + 1 ) ) )
  NEXT

  s_lDirty := .F.

  RETURN .T.

STATIC FUNCTION Unquote( cValue )

  IF Len( cValue ) >= 2 .AND. Left( cValue, 1 ) == '"' .AND. Right( cValue, 1 ) == '"'
    RETURN SubStr( cValue, 2, Len( cValue ) - 2 )
  ENDIF

  RETURN cValue

FUNCTION IniGet( cSection, cKey, cDefault )

  hb_default( @cDefault, "" )

  IF s_hIni == NIL .OR. ! hb_HHasKey( s_hIni, cSection )
    RETURN cDefault
  ENDIF

  RETURN hb_HGetDef( s_hIni[ cSection ], cKey, cDefault )

FUNCTION IniGetN( cSection, cKey, nDefault )

  LOCAL cValue := IniGet( cSection, cKey, "" )

  RETURN iif( Empty( cValue ), hb_defaultValue( nDefault, 0 ), Val( cValue ) )

FUNCTION IniGetL( cSection, cKey, lDefault )

  LOCAL cValue := Upper( IniGet( cSection, cKey, "" ) )

  DO CASE
  CASE cValue $ "1|Y|YES|TRUE|ON"
    RETURN .T.
  CASE cValue $ "0|N|NO|FALSE|OFF"
    RETURN .F.
  ENDCASE

  RETURN hb_defaultValue( lDefault, .F. )

PROCEDURE IniSet( cSection, cKey, xValue )

  IF s_hIni == NIL
    s_hIni := { => }
  ENDIF
  cSection := Upper( cSection )
  IF ! hb_HHasKey( s_hIni, cSection )
    s_hIni[ cSection ] := { => }
  ENDIF

  s_hIni[ cSection ][ cKey ] := hb_CStr( xValue )
  s_lDirty := .T.

  RETURN

FUNCTION IniSave( cFile )

  LOCAL cOut := "; written by Back Office on " + DToC( Date() ) + hb_eol()
  LOCAL cSection, cKey, cValue

  hb_default( @cFile, s_cFile )

  IF ! s_lDirty .AND. cFile == s_cFile
    RETURN .T.
  ENDIF

  FOR EACH cSection IN hb_HKeys( s_hIni )
    IF Empty( s_hIni[ cSection ] )
      LOOP
    ENDIF
    cOut += hb_eol() + "[" + cSection + "]" + hb_eol()
    FOR EACH cKey IN hb_HKeys( s_hIni[ cSection ] )
      cValue := s_hIni[ cSection ][ cKey ]
      IF ";" $ cValue .OR. "#" $ cValue .OR. !( cValue == AllTrim( cValue ) )
        cValue := '"' + cValue + '"'
      ENDIF
      cOut += cKey + " = " + cValue + hb_eol()
    NEXT
  NEXT

  IF hb_MemoWrit( cFile, cOut )
    s_lDirty := .F.
    RETURN .T.
  ENDIF

  RETURN .F.

FUNCTION IniSections()
  RETURN iif( s_hIni == NIL, {}, hb_HKeys( s_hIni ) )
