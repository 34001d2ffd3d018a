/*
 * clipboard_native.prg
 *
 * Copy/paste of plain text between the console app and the desktop.
 * On Windows we call the Win32 clipboard API directly; elsewhere we
 * fall back to xclip / pbcopy through hb_processRun().
 */

#include "hbclass.ch"

PROCEDURE CopyToClipboard( cText )

   IF Empty( cText )
      RETURN
   ENDIF

#ifdef __PLATFORM__WINDOWS
   IF ! CLIP_SETTEXT( cText )
      Alert( "Could not open the clipboard" )
   ENDIF
#else
   IF hb_processRun( ClipCommand( .T. ), cText ) != 0
      Alert( "Clipboard helper not installed (xclip or pbcopy)" )
   ENDIF
#endif

   RETURN

FUNCTION PasteFromClipboard()

   LOCAL cText := ""

#ifdef __PLATFORM__WINDOWS
   cText := CLIP_GETTEXT()
#else
   IF hb_processRun( ClipCommand( .F. ),, @cText ) != 0
      cText := ""
   ENDIF
#endif

   // the desktop may give us CR LF; the memo editor wants CR LF too,
   // but single-line GETs do not
   IF Chr( 10 ) $ cText .AND. ! Chr( 13 ) $ cText
      cText := StrTran( cText, Chr( 10 ), Chr( 13 ) + Chr( 10 ) )
   ENDIF

   RETURN cText

#ifndef __PLATFORM__WINDOWS
STATIC FUNCTION ClipCommand( lCopy )

#ifdef __PLATFORM__DARWIN
   RETURN iif( lCopy, "pbcopy", "pbpaste" )
#else
   RETURN iif( lCopy, "xclip -selection clipboard -i", ;
                      "xclip -selection clipboard -o" )
#endif
#endif

FUNCTION CopyCurrentRecord( cAlias )

   LOCAL cLine := ""
   LOCAL n

   FOR n := 1 TO ( cAlias )->( FCount() )
      cLine += hb_CStr( ( cAlias )->( FieldGet( n ) ) )
      IF n < ( cAlias )->( FCount() )
         cLine += Chr( 9 )
      ENDIF
   NEXT

   CopyToClipboard( cLine )

   RETURN cLine

#ifdef __PLATFORM__WINDOWS

#pragma BEGINDUMP

#include <windows.h>
#include <string.h>

#include "hbapi.h"
#include "hbapiitm.h"

/* CLIP_SETTEXT( cText ) -> lOk */
HB_FUNC( CLIP_SETTEXT )
{
   const char * szText = hb_parc( 1 );
   HB_SIZE nLen = hb_parclen( 1 );
   HGLOBAL hMem;
   BOOL fOk = FALSE;

   if( szText && OpenClipboard( NULL ) )
   {
      EmptyClipboard();
      hMem = GlobalAlloc( GMEM_MOVEABLE, nLen + 1 );
      if( hMem )
      {
         char * pDst = ( char * ) GlobalLock( hMem );
         memcpy( pDst, szText, nLen );
         pDst[ nLen ] = '\0';
         GlobalUnlock( hMem );
         if( SetClipboardData( CF_TEXT, hMem ) != NULL )
            fOk = TRUE;
         else
            GlobalFree( hMem );
      }
      CloseClipboard();
   }
   hb_retl( fOk );
}

/* CLIP_GETTEXT() -> cText */
HB_FUNC( CLIP_GETTEXT )
{
   if( IsClipboardFormatAvailable( CF_TEXT ) && OpenClipboard( NULL ) )
   {
      HANDLE hData = GetClipboardData( CF_TEXT );
      if( hData != NULL )
      {
         const char * szData = ( const char * ) GlobalLock( hData );
         if( szData )
         {
            hb_retc( szData );
            GlobalUnlock( hData );
            CloseClipboard();
            return;
         }
      }
      CloseClipboard();
   }
   hb_retc_null();
}

#pragma ENDDUMP

#endif
