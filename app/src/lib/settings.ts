// Build-time deployment settings of the interface. Each can be overridden at
// build time through the matching VITE_ variable.

/** The public web address of the application, used when the page itself has none. */
export const PUBLIC_WEB_ADDRESS: string =
  import.meta.env.VITE_PUBLIC_WEB_ADDRESS ?? 'https://app.zelvana.com.br';

/** Host name under which the desktop host serves the embedded interface. */
export const DESKTOP_APP_HOST = 'app';

/** Version shown to users and reported to the backend (the repository's VERSION file). */
export const APP_VERSION: string = __ZELVANA_VERSION__;

/** Date of this build (year-month-day), shown beside the version. */
export const BUILD_DATE: string = __ZELVANA_BUILD_DATE__;
