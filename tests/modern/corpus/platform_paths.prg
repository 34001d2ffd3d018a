/*
 * platform_paths.prg
 *
 * Where things live on each platform: data folder, temp folder,
 * per-user settings, spool directory for the label printer.
 *
 *   Windows : %APPDATA%\BackOffice
 *   Linux   : $HOME/.backoffice
 *   macOS   : $HOME/Library/Application Support/BackOffice
 */

#include "directry.ch"

#define APP_FOLDER  "BackOffice"

STATIC s_cDataDir := NIL

FUNCTION DataDir()

   LOCAL cBase

   IF s_cDataDir != NIL
      RETURN s_cDataDir
   ENDIF

#ifdef __PLATFORM__WINDOWS
   cBase := GetEnv( "APPDATA" )
   IF Empty( cBase )
      cBase := GetEnv( "USERPROFILE" )
   ENDIF
   s_cDataDir := cBase + "\" + APP_FOLDER
#elif defined( __PLATFORM__DARWIN )
   cBase := GetEnv( "HOME" )
   s_cDataDir := cBase + "/Library/Application Support/" + APP_FOLDER
#else
   cBase := GetEnv( "XDG_DATA_HOME" )
   IF Empty( cBase )
      cBase := GetEnv( "HOME" ) + "/.local/share"
   ENDIF
   s_cDataDir := cBase + "/" + Lower( APP_FOLDER )
#endif

   IF ! hb_DirExists( s_cDataDir )
      hb_DirBuild( s_cDataDir )
   ENDIF

   RETURN s_cDataDir

FUNCTION TempDir()

   LOCAL cDir

#ifdef __PLATFORM__WINDOWS
   cDir := GetEnv( "TEMP" )
   IF Empty( cDir )
#else
   cDir := GetEnv( "TMPDIR" )
   IF Empty( cDir ) .OR. ! hb_DirExists( cDir )
#endif
      cDir := hb_DirTemp()
   ENDIF

   IF Right( cDir, 1 ) != hb_ps()
      cDir += hb_ps()
   ENDIF

   RETURN cDir

FUNCTION SpoolDir( cPrinter )

   LOCAL cDir := ""

#if defined( __PLATFORM__WINDOWS )
   IF Left( cPrinter, 2 ) == "\\"
      cDir := cPrinter                       // network share, use as is
   ELSE
#elif defined( __PLATFORM__UNIX )
   IF "/" $ cPrinter
      cDir := cPrinter                       // already a path
   ELSE
#else
   IF .F.
   ELSE
#endif
      cDir := DataDir() + hb_ps() + "spool" + hb_ps() + Lower( cPrinter )
      IF ! hb_DirExists( cDir )
         hb_DirBuild( cDir )
      ENDIF
   ENDIF

   RETURN cDir

FUNCTION UserSettingsFile()

#ifdef __PLATFORM__WINDOWS
   RETURN DataDir() + "\settings.ini"
#else
   RETURN GetEnv( "HOME" ) + "/.backofficerc"
#endif

PROCEDURE CleanTempFiles( nMaxAgeDays )

   LOCAL aFiles, aFile
   LOCAL cDir := TempDir()
   LOCAL dLimit

   hb_default( @nMaxAgeDays, 2 )
   dLimit := Date() - nMaxAgeDays

   aFiles := Directory( cDir + "bo_*.tmp" )

   FOR EACH aFile IN aFiles
#ifdef __PLATFORM__WINDOWS
      IF aFile[ F_DATE ] < dLimit .AND. ! "R" $ aFile[ F_ATTR ]
#else
      IF aFile[ F_DATE ] < dLimit
#endif
         IF FErase( cDir + aFile[ F_NAME ] ) != 0
            OutErr( "cannot remove " + aFile[ F_NAME ] + hb_eol() )
         ENDIF
      ENDIF
   NEXT

   RETURN

FUNCTION NormalisePath( cPath )

   LOCAL cOther := iif( hb_ps() == "/", "\", "/" )

   cPath := StrTran( cPath, cOther, hb_ps() )

#ifndef __PLATFORM__WINDOWS
   // a leading ~ means the home directory on unix-like systems
   IF Left( cPath, 1 ) == "~"
      cPath := GetEnv( "HOME" ) + SubStr( cPath, 2 )
   ENDIF
#endif

   DO WHILE Replicate( hb_ps(), 2 ) $ SubStr( cPath, 3 )
      cPath := Left( cPath, 2 ) + StrTran( SubStr( cPath, 3 ), Replicate( hb_ps(), 2 ), hb_ps() )
   ENDDO

   RETURN cPath
