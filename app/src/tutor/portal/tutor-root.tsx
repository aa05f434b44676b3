/** The owner portal opened from a tutor link. */
export function TutorRoot({ token }: { token: string }) {
  return (
    <main data-root="tutor" data-token={token}>
      <p>Abrindo o Zelvana…</p>
    </main>
  );
}
