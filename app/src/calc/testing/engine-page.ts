// Test-only entry: exposes the calculation facade to the browser test, which
// builds this page with the app's Vite configuration. The application itself
// exposes nothing.
import * as calc from '../index';

declare global {
  interface Window {
    __zelvanaCalc?: typeof calc;
  }
}

window.__zelvanaCalc = calc;
