/**
 * The clinic application. Until the sign-in state exists it only shows the
 * start screen.
 */
export function ClinicRoot() {
  return (
    <main className="start-screen" data-root="clinic">
      <p>Abrindo o Zelvana…</p>
    </main>
  );
}
